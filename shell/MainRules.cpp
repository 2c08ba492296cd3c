// The main window's plain rules: the settings file, the entry conditions of its commands,
// the enabling rule of an open set, and the texts of its caption and panels.
#include "shell/Main.h"

#include "kit/IniFile.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"

#include <algorithm>

namespace shell {

namespace {

// The speed buttons the file-open rule switches: 2, 3 and 5 to 15.
bool FileButton(int number) {
    // Buttons 1, 4, 16 and 17 fall outside this set, so FileOpenEnabling leaves them enabled
    // whether or not a set is open.
    return number == 2 || number == 3 || (number >= 5 && number <= 15);
}

// The speed buttons of the commands a card game does without.
bool NonCardButton(int number) {
    // All four lie inside the FileButton set, so FileOpenEnabling ties them to NonCardCommands
    // rather than to the plain open flag.
    return number == 6 || number == 7 || number == 10 || number == 14;
}

} // namespace

// The fixed name is appended directly to the program folder; no separator is added here.
QString SettingsFilePath() {
    return kit::ProgramFolder() + QLatin1String(SettingsFileName);
}

// All keys come from one section, and each falls back to its default when the key is absent.
TSettings ReadSettings(const QString& path) {
    const kit::TIniFile ini(path);
    const QString section = QLatin1String(SettingsSection);
    TSettings settings;
    // A negative HOTCUTOFF in the file is raised to 0 (for example -5 becomes 0); no upper bound
    // is applied here.
    settings.HotCutoff =
        std::max(0, ini.ReadInteger(section, QStringLiteral("HOTCUTOFF"), DefaultHotCutoff));
    settings.StatusBar = ini.ReadBool(section, QStringLiteral("STATUSBAR"), true);
    settings.Toolbar = ini.ReadBool(section, QStringLiteral("TOOLBAR"), true);
    // An empty LOTTERY means no set is loaded at start-up; the open dialog's Autoload box reads it
    // that way.
    settings.Lottery = ini.ReadString(section, QStringLiteral("LOTTERY"), QString());
    settings.Browser = ini.ReadString(section, QStringLiteral("BROWSER"), QString());
    settings.HomePage =
        ini.ReadString(section, QStringLiteral("HOMEPAGE"), QLatin1String(DefaultHomePageService));
    return settings;
}

// Writes back four of the six settings: LOTTERY and HOMEPAGE stay as the file has them. LOTTERY is
// changed only through WriteAutoloadLottery.
void WriteExitSettings(const QString& path, const TSettings& settings) {
    kit::TIniFile ini(path);
    const QString section = QLatin1String(SettingsSection);
    ini.WriteInteger(section, QStringLiteral("HOTCUTOFF"), settings.HotCutoff);
    ini.WriteBool(section, QStringLiteral("STATUSBAR"), settings.StatusBar);
    ini.WriteBool(section, QStringLiteral("TOOLBAR"), settings.Toolbar);
    ini.WriteString(section, QStringLiteral("BROWSER"), settings.Browser);
}

// Writes only the LOTTERY key through a temporary ini object; an empty tableFile clears the
// start-up set.
void WriteAutoloadLottery(const QString& path, const QString& tableFile) {
    kit::TIniFile(path).WriteString(QLatin1String(SettingsSection), QStringLiteral("LOTTERY"),
                                    tableFile);
}

// The cutoff, capped by the drawings left once the hot cutoff is set aside. With 120 drawings, hot
// cutoff 10 and cutoff 50 this gives min(50, 110) = 50. With 30 drawings and hot cutoff 40 it
// gives -10, which DrawingSummaryRefusal rejects.
std::int32_t ComputeAnalysisWindow(std::int32_t drawingCutoff, std::int32_t totalDrawings,
                                   std::int32_t hotCutoff) {
    return std::min(drawingCutoff, totalDrawings - hotCutoff);
}

// Only a cutoff of exactly zero is refused; an empty result lets the command go ahead.
QString NumberStatisticsRefusal(std::int32_t drawingCutoff) {
    if (drawingCutoff != 0)
        return QString();
    return QStringLiteral(
        "The Drawing Cutoff value must be greater than zero. To Change the value, select Drawing "
        "Cutoff in the Options menu. If you have more than 50 drawings in your database, we "
        "recommend that you set the Drawing Cutoff to 50.");
}

// Refuses a window of zero or less, which is what ComputeAnalysisWindow yields when the hot cutoff
// takes up all the drawings.
QString DrawingSummaryRefusal(std::int32_t analysisWindow) {
    if (analysisWindow > 0)
        return QString();
    return QStringLiteral(
        "There are not enough drawings in your drawing file for the Drawing Summary Chart.");
}

// Advice is given only above DefaultDrawingCutoff; an empty string means there is nothing to say.
QString DrawingCutoffAdvice(std::int32_t drawingCutoff) {
    if (drawingCutoff <= DefaultDrawingCutoff)
        return QString();
    return QStringLiteral(
        "If you have more than 50 drawings in your database, we recommend that you set the "
        "Drawing Cutoff to 50. The  program will then only include the last 50 drawings when it "
        "does a statistical analysis and will be able to easily pick up short term trends.");
}

// The cutoff may range from 0 up to the number of drawings; a negative count gives the range 0 to
// 0.
TCutoffBounds CutoffBounds(std::int32_t totalDrawings) {
    return TCutoffBounds{0, std::max(0, totalDrawings)};
}

// If the dialog's value was left as shown, the current cutoff stays, even where the shown value
// differs from it: current 80, shown 60, chosen 60 keeps 80. Any change takes the chosen value.
std::int32_t CutoffAfterDialog(std::int32_t current, int shown, int chosen) {
    return chosen == shown ? current : chosen;
}

// With no set open, the menus and every file button are off. With a card game open, the four
// non-card buttons stay off while the other file buttons turn on.
TFileOpenEnabling FileOpenEnabling(const TLotteryInfo* openSet) {
    TFileOpenEnabling rule;
    const bool open = openSet != nullptr;
    rule.Menus = open;
    // The && short-circuits, so openSet is dereferenced only when it is non-null.
    rule.NonCardCommands = open && !IsCardGame(*openSet);
    // Button numbers run from 1 to 17 and index SpeedButton directly.
    for (int number = 1; number <= 17; ++number) {
        if (!FileButton(number))
            rule.SpeedButton[number] = true;
        else if (NonCardButton(number))
            rule.SpeedButton[number] = rule.NonCardCommands;
        else
            rule.SpeedButton[number] = open;
    }
    return rule;
}

// The part of SplashHoldMs still left after elapsedMs, never negative: once the hold has passed,
// 0.
int SplashHoldRemaining(std::int64_t elapsedMs) {
    return elapsedMs >= SplashHoldMs ? 0 : static_cast<int>(SplashHoldMs - elapsedMs);
}

// Sample texts at a seven-digit count and a full-length placeholder date, one per status panel in
// this order: total drawings, last drawing, hot cutoff, drawing cutoff.
QStringList StatusPanelLongestTexts() {
    const QString count = QStringLiteral("9999999");
    return {TotalDrawingsPanel(count.toInt()), LastDrawingPanel(QStringLiteral("00/00/00000")),
            QStringLiteral("Hot Number Cutoff: ") + count, DrawingCutoffPanel(count.toInt())};
}

QString MainCaption(const QString& description) {
    return QStringLiteral("Sortilan - ") + description;
}

} // namespace shell
