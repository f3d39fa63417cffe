// The training dialog.
#include "ui/frm_training.h"

#include "net/requests.h"

namespace orv {

// The list picks the stat and nothing goes out until Train is pressed; Cancel closes the dialog.
frmTraining::frmTraining(QWidget* parent) : PictureDialog("Orvane Online (Training)", "Training", parent)
{
    Label2 = AddLabel("What stat would you like to train?", {224, 72, 305, 65});
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmbStat = AddList({224, 144, 305, 27});
    // The position in this list is the stat number sent.
    cmbStat->addItems({"Strength", "Defense", "Magic", "Speed"});
    cmbStat->setCurrentIndex(0);
    picTrain = AddButton("Train", {272, 232});
    picCancel = AddButton("Cancel", {272, 264});
    Label2->setBuddy(cmbStat);
    // Copies the question onto the list as its accessible name.
    cmbStat->setAccessibleName(Label2->text());
    new WindowKeys(this, picTrain, picCancel);
    cmbStat->setFocus();

    connect(picTrain, &PictureButton::clicked, this, &frmTraining::Train);
    connect(picCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void frmTraining::Train()
{
    const int stat = cmbStat->currentIndex();
    // currentIndex is -1 with no current item, so the range check sends nothing then; Speed, the
    // fourth item, is index 3 and goes out as 3.
    if (stat >= 0 && stat < cmbStat->count()) SendUseStatPoint(stat);
}

}  // namespace orv
