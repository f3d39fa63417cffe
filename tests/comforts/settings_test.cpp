// Remembered choices, the function keys' table, and the map cache's folder.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <Qt>
#include <gtest/gtest.h>

#include "platform/game_keys.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace orv::test {
namespace {

// Writes through one QSettings object and reads through another on the same file, so the values
// must survive the file itself and not just one object's memory.
TEST(Settings, WhatIsWrittenIsReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("orvane.conf");
    // The three fields are given in the order scale, volume, muted, which is how the assertions
    // below read them back.
    const PlayerSettings chosen{3, 40, true};
    {
        // The inner scope destroys the writing QSettings before the reader opens, and QSettings
        // writes pending changes to disk when it is destroyed; without the scope the reader could
        // open the file before the write.
        QSettings store(file, QSettings::IniFormat);
        WriteSettings(store, chosen);
    }
    QSettings store(file, QSettings::IniFormat);
    const PlayerSettings read = ReadSettings(store);
    EXPECT_EQ(read.scale, 3);
    EXPECT_EQ(read.volume, 40);
    EXPECT_TRUE(read.muted);
}

TEST(Settings, MissingOrBadValuesKeepTheDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PlayerSettings defaults;
    // Each row holds text that ReadSettings must not take: scale 0 and 4, volume -1 and 101, muted
    // 2 and "yes", words, an empty value, a fraction and a percent sign. Every field is expected
    // to keep its default.
    const struct {
        const char* scale;
        const char* volume;
        const char* muted;
    } cases[] = {
        {"0", "-1", "2"}, {"4", "101", "yes"}, {"two", "loud", ""}, {"2.5", "50%", "-1"},
    };
    for (const auto& c : cases) {
        // Each pass reopens the same file and overwrites all three keys, so no row's value carries
        // into the next row.
        QSettings store(dir.filePath("bad.conf"), QSettings::IniFormat);
        store.setValue("display/scale", c.scale);
        store.setValue("sound/volume", c.volume);
        store.setValue("sound/muted", c.muted);
        const PlayerSettings read = ReadSettings(store);
        EXPECT_EQ(read.scale, defaults.scale) << c.scale;
        EXPECT_EQ(read.volume, defaults.volume) << c.volume;
        EXPECT_EQ(read.muted, defaults.muted) << c.muted;
    }
    // A file that was never written has no keys. Here scale reads as 0 and muted as false, while
    // volume is only compared with the default.
    QSettings empty(dir.filePath("empty.conf"), QSettings::IniFormat);
    const PlayerSettings read = ReadSettings(empty);
    EXPECT_EQ(read.scale, 0);
    EXPECT_EQ(read.volume, defaults.volume);
    EXPECT_FALSE(read.muted);
}

TEST(ComfortKeys, NoneIsAKeyOfTheGameAndEachIsListed)
{
    // The list covers letters, digits, arrows, modifiers and the Enter, Space, Backspace and
    // Escape keys. Each must map to no comfort key, so a key the game uses is never taken.
    for (int gameKey : {int(Qt::Key_A), int(Qt::Key_Z), int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_Up),
                        int(Qt::Key_Down), int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_Control),
                        int(Qt::Key_Shift), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space),
                        int(Qt::Key_Backspace), int(Qt::Key_Escape)})
        EXPECT_FALSE(ComfortKeyFor(gameKey)) << gameKey;
    EXPECT_EQ(ComfortKeyFor(Qt::Key_F12), ComfortKey::Screenshot);
    EXPECT_EQ(ComfortKeyFor(Qt::Key_F3), ComfortKey::FindInLog);
    EXPECT_EQ(ComfortKeyFor(Qt::Key_F8), ComfortKey::Mute);
    // Every binding in ComfortKeys() must have its keyName somewhere in the help text, so a
    // binding added without help text fails here.
    const std::string help = ComfortKeysHelp();
    for (const ComfortKeyBinding& binding : ComfortKeys())
        EXPECT_NE(help.find(binding.keyName), std::string::npos) << binding.keyName;
}

TEST(CacheFolder, BesideTheExecutableWhenWritableElseTheUsersCache)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // qgetenv returns a null array only when the variable is absent, so saving it this way lets
    // the end tell "unset" from "empty".
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // Points the user cache into the temporary folder, so the fallback path is known:
    // dir/cache/orvane.
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());

    SetAppDirForTests(dir.path().toStdString());
    // The temporary folder is writable, so CacheDir returns it as given.
    EXPECT_EQ(CacheDir(), dir.path().toStdString());

    // A folder that cannot be written (here: one that is not there, as root may write anywhere).
    SetAppDirForTests(dir.filePath("missing/game").toStdString());
    EXPECT_EQ(CacheDir(), dir.filePath("cache/orvane").toStdString());
    // Falling back also creates the folder, which is why it must exist as a directory right after
    // CacheDir.
    EXPECT_TRUE(QFileInfo(dir.filePath("cache/orvane")).isDir());
    // CachePath joins a relative path onto whichever cache folder CacheDir chose, here the
    // fallback one.
    EXPECT_EQ(CachePath("maps/map1.dat"), dir.filePath("cache/orvane/maps/map1.dat").toStdString());

    SetAppDirForTests("");
    // An unset variable is removed again rather than set to an empty value, which restores the
    // environment exactly.
    if (oldCache.isNull()) qunsetenv("XDG_CACHE_HOME");
    else qputenv("XDG_CACHE_HOME", oldCache);
}

}  // namespace
}  // namespace orv::test
