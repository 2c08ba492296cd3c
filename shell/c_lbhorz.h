// TListBoxHorz: a list box whose horizontal scroll range always covers its widest line, so that
// long lines (search results, ticket lines with their check results) scroll sideways instead of
// being cut at the right border.
//
// The range (ScrollWidth) is the width of the widest line plus one "X" in the list's font. The
// list keeps it by itself through every way its lines change: adding or inserting a line widens
// it (never narrows it), removing a line, replacing a line's text or changing the font measures
// every line again, and clearing the list sets it to 0. Callers only add and clear lines.
//
// Measuring a line shapes its text, which adds up over a list of thousands of lines: the lines
// are measured when the range is next asked for (by ScrollWidth or by the list's layout before
// it paints), not while they are added. Every line is as wide as the range, so the view needs
// no measure of its own per line.
#ifndef SORTILAN_SHELL_C_LBHORZ_H
#define SORTILAN_SHELL_C_LBHORZ_H

#include <QFontMetrics>
#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace shell {

class TListBoxHorz : public QListWidget {
    Q_OBJECT
public:
    explicit TListBoxHorz(QWidget* parent = nullptr);
    ~TListBoxHorz() override;

    // The horizontal extent in pixels; the horizontal scroll bar shows while it exceeds the
    // visible width.
    int ScrollWidth() const;
    void SetScrollWidth(int width);

    // Set when the list is made; nothing reads it.
    double About = 0.99;

    // The width of a line's text followed by one "X" in the list's font.
    virtual int ItemWidth(const QString& text) const;
    // ItemWidth of a zero-terminated UTF-8 text (a descendant's ItemWidth applies).
    int ItemWidthOfText(const char* text) const;

    // Widens the extent to the line's width; never narrows it.
    void WidenScrollWidth(const QString& text);
    // Sets the extent to the width of the widest line (0 for an empty list).
    void RecalcScrollWidth();

protected:
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void RowsInserted(const QModelIndex& parent, int first, int last);
    // Measures what changed since the extent was last asked for.
    void Settle() const;
    void ApplyScrollWidth(int width) const;

    mutable int scrollWidth_ = 0;
    void FontChanged();

    // The list's font measured, made again when the font changes.
    QFontMetrics metrics_;
    // In a font whose digits are all as wide as "0" and pair with "/", blank and each other
    // as "0" does, a line of digits, "/" and blanks is as wide as the same line with every
    // digit a "0": those widths are measured once per shape of line. (Measured: the 16,000
    // lines of a whole Pick-3 search take 67 ms one by one, 7 ms by shape.)
    bool digitsAlike_ = false;
    mutable QHash<QString, int> shapeWidths_;
    // Lines added since, to widen the extent with; or the whole list to measure again.
    mutable QStringList unmeasured_;
    mutable bool remeasure_ = false;
};

} // namespace shell

#endif
