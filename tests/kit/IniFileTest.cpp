/*
 * Tests TIniFile, which reads and writes sectioned key=value settings files. Each test works in a
 * fresh temporary folder. Where the input layout matters, it writes raw bytes first, and it reads
 * the raw bytes back to see exactly what a write left in the file. A TIniFile made after a write
 * sees the new content. Writes throw IniFileError both for a path that cannot be written and for
 * names or values that would add lines.
 */
#include "kit/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace {

using kit::TIniFile;

class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = "sortilan.ini") const {
        return QDir(temp.path()).filePath(name);
    }
    void WriteRaw(const QByteArray& content) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives an empty array when the file cannot be opened, as for a missing file.
    QByteArray ReadRaw() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir temp;
};

// Reads of a missing file give each default and never create the file.
TEST_F(IniFileTest, MissingFileReadsAsDefaults) {
    const TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("GENERAL", "LOTTERY", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("GENERAL", "HOTCUTOFF", 10), 10);
    EXPECT_TRUE(ini.ReadBool("GENERAL", "TOOLBAR", true));
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(IniFileTest, WrittenValuesReadBackAndTheFileUsesCrLf) {
    TIniFile ini(Path());
    ini.WriteInteger("GENERAL", "HOTCUTOFF", 12);
    ini.WriteBool("GENERAL", "STATUSBAR", false);
    ini.WriteBool("GENERAL", "TOOLBAR", true);
    ini.WriteString("GENERAL", "LOTTERY", "FL649.DBF");
    ini.WriteString("GENERAL", "BROWSER", "");

    // Lines appear in write order, each ending in CR LF, with flags stored as 1 and 0 and an empty
    // value as a bare key followed by =.
    EXPECT_EQ(ReadRaw(), "[GENERAL]\r\nHOTCUTOFF=12\r\nSTATUSBAR=0\r\nTOOLBAR=1\r\n"
                         "LOTTERY=FL649.DBF\r\nBROWSER=\r\n");
    // A fresh object reads the file again.
    const TIniFile again(Path());
    EXPECT_EQ(again.ReadInteger("GENERAL", "HOTCUTOFF", 10), 12);
    EXPECT_FALSE(again.ReadBool("GENERAL", "STATUSBAR", true));
    EXPECT_TRUE(again.ReadBool("GENERAL", "TOOLBAR", false));
    EXPECT_EQ(again.ReadString("GENERAL", "LOTTERY", ""), "FL649.DBF");
    EXPECT_EQ(again.ReadString("GENERAL", "BROWSER", "x"), "");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCaseAndValuesAreTrimmed) {
    // Traced: [General] matches GENERAL, the spaces around HotCutoff and 7 are trimmed, and the
    // quotes around PB545.DBF are removed. ;TOOLBAR=0 is a comment, a line without = is ignored,
    // and [OTHER] keeps its own HOTCUTOFF.
    WriteRaw("; settings\n[General]\n  HotCutoff =  7  \nlottery=\"PB545.DBF\"\n"
             ";TOOLBAR=0\nnot a key line\n[OTHER]\nHOTCUTOFF=99\n");
    const TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("GENERAL", "HOTCUTOFF", 10), 7);
    EXPECT_EQ(ini.ReadInteger("general", "hotcutoff", 10), 7);
    EXPECT_EQ(ini.ReadString("GENERAL", "LOTTERY", ""), "PB545.DBF");
    EXPECT_TRUE(ini.ReadBool("GENERAL", "TOOLBAR", true)) << "a commented line is no key";
    EXPECT_EQ(ini.ReadInteger("Other", "HotCutoff", 10), 99);
    EXPECT_EQ(ini.ReadString("MISSING", "HOTCUTOFF", "d"), "d");
}

TEST_F(IniFileTest, NumbersAndFlagsThatAreNoNumberReadAsTheirDefault) {
    struct Case {
        const char* stored;
        int integer; // with default -1
        bool flag;   // with default true
    };
    // Only whole decimal numbers with an optional sign that fit an int count as numbers;
    // 99999999999 overflows and 0x10 is not decimal, so both give -1. As a flag, 0 is false, any
    // other number is true, and a non-number gives the default.
    const Case cases[] = {
        {"12", 12, true},
        {"-3", -3, true},
        {"+4", 4, true},
        {"0", 0, false},
        {"1", 1, true},
        {"2", 2, true},
        {"", -1, true},
        {"abc", -1, true},
        {"12abc", -1, true},
        {"1 2", -1, true},
        {"99999999999", -1, true},
        {"0x10", -1, true},
    };
    for (const Case& c : cases) {
        WriteRaw(QByteArray("[GENERAL]\r\nVALUE=") + c.stored + "\r\n");
        const TIniFile ini(Path());
        EXPECT_EQ(ini.ReadInteger("GENERAL", "VALUE", -1), c.integer) << c.stored;
        EXPECT_EQ(ini.ReadBool("GENERAL", "VALUE", true), c.flag) << c.stored;
    }
}

TEST_F(IniFileTest, WritesKeepOtherSectionsKeysCommentsAndOrder) {
    // Traced: hotcutoff keeps its spelling and its LF, TOOLBAR goes after the last key of
    // [general] and before its blank line, and [NEW] is appended at the end after a blank line.
    // All new lines end in CR LF.
    WriteRaw("; my settings\n[Colours]\nBack=blue\n\n[general]\nhotcutoff=5\nBrowser=firefox\n"
             "\n[Last]\nX=1\n");
    TIniFile ini(Path());
    ini.WriteInteger("GENERAL", "HOTCUTOFF", 20); // existing key, spelled differently
    ini.WriteBool("GENERAL", "TOOLBAR", false);   // new key in an existing section
    ini.WriteString("NEW", "A", "b");             // new section
    // Lines keep their own line breaks; new lines end with CR LF.
    EXPECT_EQ(ReadRaw(), "; my settings\n[Colours]\nBack=blue\n\n[general]\n"
                         "hotcutoff=20\nBrowser=firefox\nTOOLBAR=0\r\n\n[Last]\nX=1\n"
                         "\r\n[NEW]\r\nA=b\r\n");
}

TEST_F(IniFileTest, AValueIsWrittenAsGivenAndReadTrimmed) {
    TIniFile ini(Path());
    ini.WriteString("GENERAL", "LOTTERY", "  FL649.DBF ");
    EXPECT_EQ(ini.ReadString("GENERAL", "LOTTERY", ""), "FL649.DBF");
    // Only the first = splits a line, and ; starts no comment inside a value, so a=b;c comes back
    // whole.
    ini.WriteString("GENERAL", "LOTTERY", "a=b;c");
    EXPECT_EQ(ini.ReadString("GENERAL", "LOTTERY", ""), "a=b;c");
    // Names are trimmed like the file's own.
    ini.WriteString(" GENERAL ", " LOTTERY ", "x");
    EXPECT_EQ(ini.ReadString(" general", "lottery ", ""), "x");
    // The trimmed names matched the existing LOTTERY key, so the file still holds one line under
    // [GENERAL].
    EXPECT_EQ(ReadRaw(), "[GENERAL]\r\nLOTTERY=x\r\n");
}

TEST_F(IniFileTest, AnUnwritableFileIsReportedAndLeftAsItWas) {
    // A folder where the file should be, and a file in a folder that does not exist.
    ASSERT_TRUE(QDir(temp.path()).mkdir("blocked.ini"));
    // Neither a folder in the file's place nor a missing parent folder can be written; each write
    // throws IniFileError with the path in its message.
    for (const QString& path : {Path("blocked.ini"), Path("missing/sortilan.ini")}) {
        TIniFile ini(path);
        try {
            ini.WriteInteger("GENERAL", "HOTCUTOFF", 3);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const kit::IniFileError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()), "Unable to write to " + path);
        }
    }
    EXPECT_TRUE(QFileInfo(Path("blocked.ini")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"blocked.ini"});
}

TEST_F(IniFileTest, NamesAndValuesThatWouldAddLinesAreRefused) {
    WriteRaw("[GENERAL]\r\nLOTTERY=FL649.DBF\r\n");
    TIniFile ini(Path());
    // Each case would put a line break into the file, split a key from its value, close a section
    // header early, start a comment or leave a name empty. After all eight attempts the file must
    // still match its original bytes.
    const std::vector<std::array<QString, 3>> refused = {
        {"GENERAL", "LOTTERY", "X.DBF\r\n[GENERAL]\r\nHOTCUTOFF=0"},
        {"GENERAL", "LOTTERY", "X.DBF\nY"},
        {"GENERAL", "KEY=1", "x"},
        {"GENERAL", "", "x"},
        {"GEN]ERAL", "KEY", "x"},
        {"GENERAL\n[X", "KEY", "x"},
        {"", "KEY", "x"},
        {"GENERAL", ";KEY", "x"},
    };
    for (const auto& [section, key, value] : refused) {
        EXPECT_THROW(ini.WriteString(section, key, value), kit::IniFileError)
            << section.toStdString() << "/" << key.toStdString();
    }
    EXPECT_EQ(ReadRaw(), "[GENERAL]\r\nLOTTERY=FL649.DBF\r\n");
}

TEST_F(IniFileTest, ReadsLfAndCrLfAndAFileWithoutFinalLineBreak) {
    // Line breaks may be mixed and the last line may lack one: writing Z first ends Y=2 with CR
    // LF, then appends Z=3.
    WriteRaw("[A]\nX=1\r\n[B]\r\nY=2");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("A", "X", 0), 1);
    EXPECT_EQ(ini.ReadInteger("B", "Y", 0), 2);
    ini.WriteInteger("B", "Z", 3);
    EXPECT_EQ(ReadRaw(), "[A]\nX=1\r\n[B]\r\nY=2\r\nZ=3\r\n");
}

TEST_F(IniFileTest, TheFirstOfTwoSectionsOrKeysWithOneNameIsUsed) {
    // With two K keys in [G] and a second [g], reads and writes use the first [G] and its first K;
    // the others stay as they were.
    WriteRaw("[G]\r\nK=1\r\nk=2\r\n[g]\r\nK=3\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("G", "K", 0), 1);
    ini.WriteInteger("G", "K", 9);
    EXPECT_EQ(ReadRaw(), "[G]\r\nK=9\r\nk=2\r\n[g]\r\nK=3\r\n");
}

TEST_F(IniFileTest, ValuesAreWindows1252AndUnchangedValuesKeepTheirBytes) {
    // A quoted browser path with a code-page letter (0xFC), a byte the code page leaves
    // unassigned (0x81) in a line the program does not know, LF line breaks.
    const QByteArray original = "[GENERAL]\nBROWSER=\"C:\\M\xFCller\\web.exe\" %1\n"
                                "UNKNOWN=\x81\xFF odd\n  spaced = value  \nHOTCUTOFF=10\n";
    WriteRaw(original);
    TIniFile ini(Path());
    const QString browser = ini.ReadString("GENERAL", "BROWSER", QString());
    // The byte 0xFC reads as U+00FC, as Windows-1252 maps it.
    EXPECT_EQ(browser, QStringLiteral("\"C:\\M\u00FCller\\web.exe\" %1"));
    // Writing back what was read changes nothing, byte for byte.
    ini.WriteString("GENERAL", "BROWSER", browser);
    // HOTCUTOFF already holds 10, so this write too leaves the line's bytes unchanged.
    ini.WriteInteger("GENERAL", "HOTCUTOFF", 10);
    EXPECT_EQ(ReadRaw(), original);
    // A changed value is written in the code page; every other line keeps its bytes.
    ini.WriteString("GENERAL", "BROWSER", QStringLiteral("M\u00FCller"));
    QByteArray expected = original;
    // U+00FC is encoded back to 0xFC, and the unassigned 0x81 on the UNKNOWN line is not touched.
    expected.replace("\"C:\\M\xFCller\\web.exe\" %1", "M\xFCller");
    EXPECT_EQ(ReadRaw(), expected);
}

} // namespace
