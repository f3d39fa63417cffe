// Menu and panel pictures: their sizes, their words, the side column's layout, repeatability.
#include "art/menu_drawings.h"
#include "art/panel_art.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <functional>

namespace {
using namespace orv::art;

// These word lists feed both the size test and the distinctness test, so a wording added here is
// checked by each.
const char* const HeaderWords[] = {"New Account", "Delete Account", "Login", "Credits", "Characters",
                                   "Character", "Trade", "Fix Item", "Training"};
const char* const LargeButtonWords[] = {"New Account", "Delete Account", "Login", "Credits", "Quit"};
const char* const SmallButtonWords[] = {"Connect", "Cancel", "Use Char", "New Char", "Delete Char",
                                        "Add Char", "Fix Items", "Deal", "Fix", "Train"};
const IconKind Icons[] = {IconKind::Inventory, IconKind::Spells, IconKind::Stats,
                          IconKind::Train, IconKind::Trade, IconKind::Quit};

bool Opaque(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ||
           (image.format() == QImage::Format_ARGB32_Premultiplied && !image.hasAlphaChannel());
}

// The name labels failures, draw is called afresh each time it is needed, and size is the expected
// result.
struct Picture {
    QString name;
    std::function<QImage()> draw;
    QSize size;
};

std::vector<Picture> AllPictures()
{
    // The status frame is requested at 319x55, one pixel narrower than the headers.
    std::vector<Picture> all = {
        {"logo", [] { return Logo(); }, QSize(201, 309)},
        {"dialog picture", [] { return DialogPicture(); }, QSize(201, 309)},
        {"status frame", [] { return HeaderFrame(QSize(319, 55)); }, QSize(319, 55)},
        {"side column", [] { return SideColumn(); }, QSize(128, 384)},
    };
    for (const char* w : HeaderWords)
        all.push_back({QStringLiteral("header ") + w, [w] { return Header(QString::fromLatin1(w)); }, QSize(320, 55)});
    for (const char* w : LargeButtonWords)
        all.push_back({QStringLiteral("button ") + w, [w] { return Button(QString::fromLatin1(w), QSize(320, 55)); },
                       QSize(320, 55)});
    for (const char* w : SmallButtonWords)
        all.push_back({QStringLiteral("button ") + w, [w] { return Button(QString::fromLatin1(w), QSize(200, 34)); },
                       QSize(200, 34)});
    // Icons carry no words, so each is named by its enum value.
    for (const IconKind k : Icons)
        all.push_back({QStringLiteral("icon %1").arg(int(k)), [k] { return Icon(k); }, QSize(40, 40)});
    // 4 fixed pictures, 9 headers, 5 large buttons, 10 small buttons and 6 icons make 34 entries.
    return all;
}

TEST(Pictures, HaveTheirSizesAndComeOutTheSameEveryTime)
{
    for (const auto& p : AllPictures()) {
        SCOPED_TRACE(p.name.toStdString());
        const QImage first = p.draw();
        EXPECT_EQ(first.size(), p.size);
        EXPECT_TRUE(Opaque(first));
        // A second draw must equal the first, so nothing in the drawing depends on time or chance.
        EXPECT_EQ(p.draw(), first);
    }
}

TEST(Pictures, EveryWordingIsADifferentPicture)
{
    // Compares the number of distinct hashes of the raw pixel bytes with the number of images. The
    // 9 headers plus the bare frame must give 10 keys, and two equal pictures would give fewer.
    auto distinct = [](const std::vector<QImage>& images) {
        QSet<size_t> keys;
        for (const QImage& i : images) keys.insert(qHash(QByteArray(reinterpret_cast<const char*>(i.constBits()), i.sizeInBytes())));
        return size_t(keys.size()) == images.size();
    };
    // The bare frame is included so that a header whose words drew nothing would collide with it.
    std::vector<QImage> headers{HeaderFrame(QSize(320, 55))};
    for (const char* w : HeaderWords) headers.push_back(Header(QString::fromLatin1(w)));
    EXPECT_TRUE(distinct(headers));
    std::vector<QImage> large, small;
    for (const char* w : LargeButtonWords) large.push_back(Button(QString::fromLatin1(w), QSize(320, 55)));
    for (const char* w : SmallButtonWords) small.push_back(Button(QString::fromLatin1(w), QSize(200, 34)));
    EXPECT_TRUE(distinct(large));
    EXPECT_TRUE(distinct(small));
    std::vector<QImage> icons;
    for (const IconKind k : Icons) icons.push_back(Icon(k));
    EXPECT_TRUE(distinct(icons));
}

TEST(Pictures, ButtonLooksDifferAndEmptySizesGiveNothing)
{
    const QSize size(200, 34);
    const QImage normal = Button(QStringLiteral("Deal"), size);
    EXPECT_NE(Button(QStringLiteral("Deal"), size, ButtonLook::Hover), normal);
    EXPECT_NE(Button(QStringLiteral("Deal"), size, ButtonLook::Pressed), normal);
    // A zero width or height yields a null image rather than an empty picture.
    EXPECT_TRUE(Button(QStringLiteral("Deal"), QSize(0, 34)).isNull());
    EXPECT_TRUE(HeaderFrame(QSize(319, 0)).isNull());
}

// Averages qGray over the inclusive bounds. QRect's bottom and right are top+height-1 and
// left+width-1, so the loop visits exactly width*height pixels, which is the divisor.
double MeanGray(const QImage& image, const QRect& r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) sum += qGray(image.pixel(x, y));
    return sum / (r.width() * r.height());
}

// Counts pixels whose qGray is above 150.
int BrightPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) > 150;
    return n;
}

TEST(SideColumn, CarriesTheVitalsWordsLeftOfLightLabelSlots)
{
    const QImage column = SideColumn();
    for (const int top : VitalsTop) {
        SCOPED_TRACE(top);
        // Gold letters in x 4..23 of the row, dark ground just above the row.
        EXPECT_GT(BrightPixels(column, QRect(4, top, 20, 17)), 20);
        // The rectangle covers rows top-6..top-3, just above the label's row.
        EXPECT_LT(BrightPixels(column, QRect(4, top - 6, 20, 4)), 4);
        // The label's own area is light, so red, blue and magenta text reads on it.
        EXPECT_GT(MeanGray(column, QRect(26, top + 2, 98, 13)), 170);
    }
    EXPECT_GT(MeanGray(column, QRect(8, 9, 112, 15)), 170);  // the title's slot
}

TEST(SideColumn, LeavesTheButtonPlacesPlain)
{
    // Under each button the column is a dark, even socket: nothing shows around a button.
    const QImage column = SideColumn();
    // Every combination of socket row and column is checked as a 42x42 square.
    for (const int top : SocketTop)
        for (const int left : SocketLeft) {
            SCOPED_TRACE(testing::Message() << left << "," << top);
            const QRect r(left, top, 42, 42);
            EXPECT_LT(MeanGray(column, r), 40);
            EXPECT_EQ(BrightPixels(column, r), 0);
        }
}

}  // namespace
