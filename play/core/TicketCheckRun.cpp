#include "play/core/TicketCheckRun.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace play {

namespace {

constexpr int kHeaderLines = 4;
// A ticket line is at most 99 card fields and a bonus; longer files are no ticket file.
constexpr qint64 kMaxLineBytes = 3 * MaxCheckedTicketNumbers + 4;
constexpr qint64 kMaxFileBytes = qint64(MaxCheckedTickets) * (kMaxLineBytes + 2) + 4096;

QString LineFault(const QString& fileName, qint64 line, const QString& message) {
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(message);
}

int HeaderInteger(const TTicketFileLines& file, const QByteArray& text, int line) {
    bool ok = false;
    const int value = QString::fromLatin1(text).trimmed().toInt(&ok);
    if (!ok)
        throw ETicketCheckError(LineFault(
            file.FileName, line,
            QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text))));
    return value;
}

QByteArrayView WithoutBreak(const char* begin, const char* end) {
    if (end > begin && end[-1] == '\n')
        --end;
    if (end > begin && end[-1] == '\r')
        --end;
    return QByteArrayView(begin, end - begin);
}

int Digits(qint64 value) {
    return static_cast<int>(QString::number(value).size());
}

// The widest result line the check can make, from its longest ticket line and highest count.
int LongestResultLine(const TTicketFileLines& file, const TTicketChecker& checker,
                      qsizetype longestTicket, int mostMatches) {
    const int width = IsCardTicketFile(file.GameType) ? 3 : 2;
    const qsizetype fieldBytes = std::min<qsizetype>(longestTicket, qsizetype(file.K) * width);
    qsizetype chars = std::max(5, Digits(file.TicketCount())) + 2;
    chars += (fieldBytes + width - 1) / width * (width + 1);
    if (checker.BonusColumn() && longestTicket > fieldBytes)
        chars += 4;
    chars += Digits(mostMatches) + 2;
    return static_cast<int>(chars);
}

} // namespace

QByteArrayView TTicketFileLines::Line(int ticket) const {
    const char* data = Data.constData();
    return WithoutBreak(data + Starts[static_cast<std::size_t>(ticket)],
                        data + Starts[static_cast<std::size_t>(ticket) + 1]);
}

std::shared_ptr<const TTicketFileLines> ReadTicketFileLines(const QString& path) {
    auto file = std::make_shared<TTicketFileLines>();
    file->FileName = QFileInfo(path).fileName();
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw ETicketCheckError(
            QStringLiteral("%1 cannot be read: %2").arg(file->FileName, input.errorString()));
    if (input.size() > kMaxFileBytes)
        throw ETicketCheckError(QStringLiteral("%1 is too large for a ticket file (more than "
                                               "%2 tickets).")
                                    .arg(file->FileName)
                                    .arg(MaxCheckedTickets));
    file->Data = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw ETicketCheckError(
            QStringLiteral("%1 cannot be read: %2").arg(file->FileName, input.errorString()));

    const char* const begin = file->Data.constData();
    const char* const end = begin + file->Data.size();
    const char* at = begin;
    QByteArray header[kHeaderLines];
    for (int i = 0; i < kHeaderLines; ++i) {
        if (at == end)
            throw ETicketCheckError(LineFault(file->FileName, i + 1,
                                              QStringLiteral("the file ends before its header")));
        const char* next = static_cast<const char*>(std::memchr(at, '\n', end - at));
        next = next ? next + 1 : end;
        header[i] = WithoutBreak(at, next).toByteArray();
        at = next;
    }
    file->CountText = QString::fromLatin1(header[0]);
    file->Count = HeaderInteger(*file, header[0], 1);
    file->K = HeaderInteger(*file, header[1], 2);
    file->GameType = HeaderInteger(*file, header[2], 3);

    file->Starts.reserve(static_cast<std::size_t>(std::clamp(file->Count, 0, MaxCheckedTickets)) +
                         1);
    while (at < end) {
        if (file->Starts.size() == static_cast<std::size_t>(MaxCheckedTickets))
            throw ETicketCheckError(LineFault(
                file->FileName, qint64(kHeaderLines) + MaxCheckedTickets + 1,
                QStringLiteral("the file holds more than %1 tickets.").arg(MaxCheckedTickets)));
        file->Starts.push_back(static_cast<std::uint32_t>(at - begin));
        const char* next = static_cast<const char*>(std::memchr(at, '\n', end - at));
        at = next ? next + 1 : end;
    }
    file->Starts.push_back(static_cast<std::uint32_t>(end - begin));
    return file;
}

QString TCheckResult::Line(int row) const {
    return Checker->ResultLine(row + 1, File->Line(row), Counts[static_cast<std::size_t>(row)]);
}

TCheckResult CheckTickets(std::shared_ptr<const TTicketFileLines> file,
                          const TCheckLottery& lottery, const QStringList& fields) {
    TCheckResult result;
    // The header test ran on the file as it was picked; it may have changed since.
    if (file->K < 1 || file->K > MaxCheckedTicketNumbers)
        throw ETicketCheckError(LineFault(
            file->FileName, 2,
            QStringLiteral("a ticket must have 1 to %1 numbers.").arg(MaxCheckedTicketNumbers)));
    const TDrawnValues drawn = NormaliseDrawnValues(fields, file->GameType, lottery.RegularCount());
    auto checker = std::make_shared<TTicketChecker>(lottery, file->GameType, file->K, drawn);
    const int tickets = file->TicketCount();
    result.Counts.resize(static_cast<std::size_t>(tickets));
    qsizetype longestTicket = 0;
    int mostMatches = 0;
    for (int i = 0; i < tickets; ++i) {
        const QByteArrayView line = file->Line(i);
        longestTicket = std::max(longestTicket, line.size());
        if (const std::optional<QString> fault = checker->FieldFault(line))
            throw ETicketCheckError(
                LineFault(file->FileName, qint64(i) + 1 + kHeaderLines, *fault));
        const int matches = checker->Matches(line);
        result.Counts[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(matches);
        AddToTally(result.Tally, matches);
        mostMatches = std::max(mostMatches, matches);
    }
    result.LongestLine = LongestResultLine(*file, *checker, longestTicket, mostMatches);
    result.Summary = SummaryLines(result.Tally, SummaryTop(file->GameType, file->K, lottery));
    result.File = std::move(file);
    result.Checker = std::move(checker);
    return result;
}

} // namespace play
