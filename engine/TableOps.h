// The table operations TTable and TEngine share, over the open table of a TTable: the edit
// states (browse, insert, edit) with their posts and cancels, and the walks in natural or key
// order that skip hidden records. One TableOps lives for one operation of the program: it
// starts the file's operation when it is made, so that a shared table is checked once.
#ifndef SORTILAN_ENGINE_TABLEOPS_H
#define SORTILAN_ENGINE_TABLEOPS_H

#include "engine/Cp1252.h"
#include "engine/Driver.h"
#include "engine/FieldText.h"
#include "engine/FileLayer.h"
#include "engine/Messages.h"
#include "engine/OpenTable.h"
#include "engine/TblEngine.h"
#include "xbase/Numbers.h"
#include "xbase/RecordLayout.h"
#include "xbase/XbDate.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tbl::detail {

// The table operations shared by TTable and TEngine.
struct TableOps {
    TTable& table;
    OpenTable& t;

    explicit TableOps(TTable& owner) : table(owner), t(owner.Impl()) { t.file.BeginOperation(); }

    bool Ordered() const { return t.wa.controllingOrder != 0 && t.HasOrders(); }
    bool HasCurrent() const { return t.wa.recno != 0 && t.wa.eof == 0; }
    bool Hidden() const { return Env().DeletedHidden && xb::IsDeleted(t.record.data()); }

    // Loads the record of the controlling order's key: false when it is hidden, or not yet
    // counted (another process is appending it, or one killed while appending keyed it).
    bool Visible() {
        const std::uint32_t recno = t.wa.recno;
        if (t.Load(recno) != 0) {
            t.wa.recno = recno;
            t.wa.eof = 0;
            return false;
        }
        return !Hidden();
    }

    const xb::Field& FieldOf(const std::string& name) const {
        const int number = t.file.Layout().FindField(name);
        if (number == 0) {
            ThrowEngineError(errFieldNotFound, name);
        }
        return t.file.Layout().fields[static_cast<std::size_t>(number - 1)];
    }

    void Notify(TDataEvent event) { table.Notify(event); }

    // Calls one driver entry and turns its failure into an exception.
    template <typename Fn, typename... Args>
    void CallEntry(Fn entry, const char* name, Args... args) {
        driver::RequireEntry(reinterpret_cast<const void*>(entry), name);
        ClearRaisedErrors();
        driver::CheckResult(entry(&t.wa, args...), name, &t.wa);
    }

    const NSXENTRIES& Entries() { return driver::Entries(); }

    bool Changed() const { return t.record != t.saved; }

    void SetState(TDataSetState state) {
        if (t.state != state) {
            t.state = state;
            Notify(TDataEvent::deStateChanged);
        }
    }

    // Positions the controlling order on the current record's key.
    void SyncOrder() {
        if (Ordered() && HasCurrent()) {
            CallEntry(Entries().dbfGoToRecordKey, "dbfGoToRecordKey");
        }
    }

    void Written(std::uint32_t recno, bool appended) {
        if (!t.HasOrders()) {
            return;
        }
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.wa.recordIsNew = appended ? 1 : 0;
        CallEntry(Entries().dbfRecordWritten, "dbfRecordWritten", recno,
                  static_cast<std::uint16_t>(appended ? 1 : 0));
        t.wa.recordIsNew = 0;
    }

    void RequireWritable() {
        if (t.file.Mode() == files::OpenMode::ReadOnly) {
            ThrowEngineError(errReadOnly);
        }
    }

    void Post() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        RequireWritable();
        const bool appending = t.state == TDataSetState::dsInsert;
        if (!appending && !Changed()) {
            SetState(TDataSetState::dsBrowse);
            return;
        }
        std::uint32_t recno = t.wa.recno;
        if (appending && t.HasOrders() && t.file.Mode() == files::OpenMode::Shared) {
            PostSharedAppend();
            return;
        }
        if (appending) {
            recno = t.file.AppendRecord(t.record.data());
            t.wa.recordCount = std::max(recno, t.wa.recordCount);
        } else {
            t.file.WriteRecord(recno, t.record.data());
        }
        // The record is in the file: the pending state ends here even when the keys fail.
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        SetState(TDataSetState::dsBrowse);
        Written(recno, appending);
        t.saved = t.record;
        SyncOrder();
        Notify(TDataEvent::deDataChanged);
    }

    // A shared append with orders: the record is written, its keys committed, and only then
    // is it counted, so that a process killed at any moment leaves it either uncounted or
    // counted and keyed. When the keys fail the record stays uncounted (the next append
    // takes its place) and the error is reported.
    void PostSharedAppend() {
        std::vector<std::uint8_t> stale;
        const std::uint32_t recno = t.file.BeginAppend(t.record.data(), stale);
        try {
            t.wa.recordCount = std::max(recno, t.wa.recordCount);
            t.wa.staleRecord = stale.empty() ? nullptr : stale.data();
            t.keying = true;
            Written(recno, true);
            t.keying = false;
            t.wa.staleRecord = nullptr;
        } catch (...) {
            t.keying = false;
            t.wa.staleRecord = nullptr;
            t.wa.recordIsNew = 0;
            t.file.EndAppend(false);
            SetState(TDataSetState::dsBrowse);
            if (t.Load(t.insertFrom) != 0) {
                Empty();
            }
            Notify(TDataEvent::deRecordMoved);
            throw;
        }
        t.file.EndAppend(true);
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        SetState(TDataSetState::dsBrowse);
        t.saved = t.record;
        SyncOrder();
        Notify(TDataEvent::deDataChanged);
    }

    void Cancel() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        const bool inserting = t.state == TDataSetState::dsInsert;
        SetState(TDataSetState::dsBrowse);
        if (!inserting) {
            t.record = t.saved;
        } else if (t.Load(t.insertFrom) != 0) {
            Empty();
        } else {
            SyncOrder();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    // Before a move: a pending change is written, a pending record with no change dropped.
    void SettlePending() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        if (Changed()) {
            Post();
        } else {
            Cancel();
        }
    }

    void BeginEdit() {
        if (t.state != TDataSetState::dsBrowse) {
            return;
        }
        RequireWritable();
        if (!HasCurrent()) {
            BeginInsert();
            return;
        }
        t.saved = t.record;
        SetState(TDataSetState::dsEdit);
    }

    void BeginInsert() {
        SettlePending();
        RequireWritable();
        t.insertFrom = HasCurrent() ? t.wa.recno : 0;
        xb::BlankRecord(t.record.data(), t.file.Layout());
        t.saved = t.record;
        t.wa.eof = 0;
        SetState(TDataSetState::dsInsert);
        Notify(TDataEvent::deRecordMoved);
    }

    // Makes a field change possible: starts an edit in browse state.
    void ForChange() {
        if (t.state == TDataSetState::dsBrowse) {
            BeginEdit();
        }
    }

    void Empty() {
        t.SetEof();
        t.eofFlag = true;
        t.bofFlag = true;
    }

    // Natural order: the next record from `from` in direction `step` that is shown.
    // Records up to the known count are always in the file (a count never shrinks while the
    // table is open: Pack needs the table to itself), so the file is asked for its count
    // only when the walk passes the known one, to take records other processes appended.
    std::uint32_t NaturalNext(std::uint32_t from, int step) {
        std::uint32_t count = t.file.KnownRecordCount();
        bool counted = false;
        for (std::int64_t recno = static_cast<std::int64_t>(from) + step; recno >= 1;
             recno += step) {
            if (recno > count) {
                if (counted) {
                    return 0;
                }
                count = t.Count();
                counted = true;
                if (recno > count) {
                    return 0;
                }
            }
            t.Load(static_cast<std::uint32_t>(recno));
            if (!Hidden()) {
                return static_cast<std::uint32_t>(recno);
            }
        }
        return 0;
    }

    // Ordered: one visible key in direction `step`; false at the end (position undefined).
    bool OrderedStep(int step) {
        for (;;) {
            std::int32_t moved = 0;
            CallEntry(Entries().dbfSkip, "dbfSkip", static_cast<std::int32_t>(step), &moved);
            if (moved == 0 || t.wa.eof != 0) {
                return false;
            }
            if (Visible()) {
                return true;
            }
        }
    }

    void Top() {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (Ordered()) {
            CallEntry(Entries().dbfGoTop, "dbfGoTop");
            if (t.wa.eof != 0) {
                Empty();
            } else if (!Visible() && !OrderedStep(1)) {
                Empty();
            }
        } else if (NaturalNext(0, 1) == 0) {
            Empty();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    void Bottom() {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (Ordered()) {
            CallEntry(Entries().dbfGoBottom, "dbfGoBottom");
            if (t.wa.eof != 0) {
                Empty();
            } else if (!Visible() && !OrderedStep(-1)) {
                Empty();
            }
        } else if (NaturalNext(t.Count() + 1, -1) == 0) {
            Empty();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    void GoTo(std::uint32_t recno) {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (t.Load(recno) != 0) {
            t.eofFlag = true;
        } else {
            SyncOrder();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    std::int32_t Skip(std::int32_t n) {
        SettlePending();
        if (!HasCurrent()) {
            t.eofFlag = true;
            t.bofFlag = true;
            return 0;
        }
        const int step = n < 0 ? -1 : 1;
        std::int32_t moved = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        while (moved != n) {
            const std::uint32_t here = t.wa.recno;
            const bool ok = Ordered() ? OrderedStep(step) : NaturalNext(here, step) != 0;
            if (!ok) {
                // Stay on the last record reached; the end flag says why the walk stopped.
                t.Load(here);
                SyncOrder();
                (step > 0 ? t.eofFlag : t.bofFlag) = true;
                break;
            }
            moved += step;
        }
        if (moved != 0 || n == 0) {
            Notify(TDataEvent::deRecordMoved);
        }
        return moved;
    }

    void Delete() {
        if (t.state == TDataSetState::dsInsert) {
            Cancel();
            return;
        }
        SettlePending();
        RequireWritable();
        if (!HasCurrent()) {
            return;
        }
        const std::uint32_t recno = t.wa.recno;
        t.Load(recno);
        t.saved = t.record;
        t.record[0] = xb::kRecordDeleted;
        t.file.WriteRecord(recno, t.record.data());
        Written(recno, false);
        t.saved = t.record;
        Notify(TDataEvent::deDataChanged);
        if (!Env().DeletedHidden) {
            return;
        }
        // The next shown record becomes current, else the one before, else none.
        if (Skip(1) == 1) {
            t.eofFlag = false;
            return;
        }
        if (Skip(-1) == -1) {
            t.bofFlag = false;
            return;
        }
        Empty();
        Notify(TDataEvent::deRecordMoved);
    }
};

} // namespace tbl::detail

#endif
