// The training dialog: spends a stat point on the chosen stat.
#pragma once

#include "ui/game_dialog.h"

namespace orv {

class frmTraining : public PictureDialog {
    Q_OBJECT
public:
    // Opens with "Strength" selected.
    explicit frmTraining(QWidget* parent = nullptr);

    QLabel* Label2;
    QComboBox* cmbStat;
    PictureButton* picTrain;
    PictureButton* picCancel;

private:
    // Sends "usestatpoint" with the selected position (0 Strength .. 3 Speed); stays open.
    void Train();
};

}  // namespace orv
