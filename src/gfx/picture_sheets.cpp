// Loading the picture sheets from a folder.
#include "gfx/picture_sheets.h"

#include <QFileInfo>

namespace orv {
namespace {

// Joins folder and name with a slash, so the folder "data" and "tiles.bmp" give "data/tiles.bmp".
QString PathIn(const std::string& folder, std::string_view name)
{
    return QString::fromStdString(folder + "/" + std::string(name));
}

}  // namespace

// Conversion is skipped for a null image or one already in Format_RGB32. spans_ is built from the
// converted image_, which works only because image_ is declared before spans_.
Sheet::Sheet(const QImage& image)
    : image_(image.isNull() || image.format() == QImage::Format_RGB32 ? image
                                                                      : image.convertToFormat(QImage::Format_RGB32)),
      spans_(MakeRowSpans(image_))
{
}

PixelSource Sheet::Source() const
{
    PixelSource source = SourceOf(image_);
    if (source.pixels && !spans_.empty()) {
        source.spans = spans_.data();
        // Rounds up, so a last column narrower than SpanWidth still gets its own span column.
        source.spanColumns = (source.width + SpanWidth - 1) / SpanWidth;
    }
    return source;
}

Sheets MakeSheets(const QImage& tiles, const QImage& sprites, const QImage& items)
{
    return {Sheet(tiles), Sheet(sprites), Sheet(items)};
}

std::vector<std::string> MissingSheets(const std::string& folder)
{
    std::vector<std::string> missing;
    // isFile is used, so a folder carrying a sheet's name counts as missing.
    for (std::string_view name : SheetFiles)
        if (!QFileInfo(PathIn(folder, name)).isFile()) missing.emplace_back(name);
    return missing;
}

Sheets LoadSheets(const std::string& folder)
{
    return MakeSheets(QImage(PathIn(folder, TilesFile)), QImage(PathIn(folder, SpritesFile)),
                      QImage(PathIn(folder, ItemsFile)));
}

}  // namespace orv
