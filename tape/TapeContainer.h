#pragma once
// The paper tape: a two-column list of printed key and display texts, four
// tool buttons below it, kept in "PaperData.txt" between runs; the rows a full
// tape sheds go to the end of "PaperData.archive.txt". The rows live
// in one store (TapeRows) that the list shows through its model. The engine
// reaches it through Global_Variables::objTape; the main window embeds it and
// calls Event_Open/Event_Close, as an embedded widget gets no such events; the
// shell ties viewTickChanged to the View menu. Boxes go through the platform.
// A tape hidden at opening makes its list and buttons when it is first shown or one of them is
// first looked at, and reads its file then or when its rows are first needed: the first frame
// shows neither. A tape never read leaves its file as it found it at the quit.

#include "engine/Global_Methods.h"
#include "common/ReplaceFile.h"
#include "engine/Services.h"
#include "tape/TapeRows.h"

#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QTableView;
class buToolMaster;

namespace Tarvo {
class TapeListModel;
}

class TapeContainer : public QWidget, public Tarvo::TapeServices {
    Q_OBJECT
public:
    static TapeContainer* getInstance();

    // The tape's widgets, made at the first look if the tape has not been shown yet.
    QFrame* bckRect() const { return built(bckRect_); }
    QTableView* lbList() const { return built(lbList_); }
    buToolMaster* buClear() const { return built(buClear_); }
    buToolMaster* buCopy() const { return built(buCopy_); }
    buToolMaster* buPrintDsp() const { return built(buPrintDsp_); }
    buToolMaster* buTrace() const { return built(buTrace_); }
    void setVisible(bool visible) override;
    bool event(QEvent* event) override;

    // Appends a row whatever Global_Variables::bPrint says; callers test it.
    void PrintKey(const std::string& keyText, const std::string& displayText) override;
    // Virtual for tests of the main window, which stand in for the tape.
    virtual void Event_Open();
    void Event_Close();

    // The tape's text with rows joined by a lone carriage return, none at the end.
    QString CopyText() const;
    // Reads the file first if the tape has not read it yet.
    const Tarvo::TapeRows& rows() const;
    // Deletes every row, as Clear does, without its sound or look.
    void clearRows();

signals:
    // The View menu's "Paper Tape" tick: set on opening, cleared on a saved close.
    void viewTickChanged(bool ticked);

protected:
    // The application's one tape comes from getInstance.
    explicit TapeContainer(QWidget* parent = nullptr);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build() const;
    // One of the tape's widgets, made first if need be.
    template <typename Widget>
    Widget* built(Widget* const& widget) const {
        build();
        return widget;
    }
    void makeWidgets();
    void showOpened();
    buToolMaster* makeButton(const char* name, const QString& title, int left);
    void pressButton(buToolMaster* button, Global_Methods::Sound sound);
    void scrollToNewest();
    // Reads the file if it waits to be read; a box about an unreadable file is shown now
    // or, from a show or a query, from the event loop.
    void loadPending(bool boxNow) const;
    void loadTape(const QString& path, bool boxNow);
    void tellArchiveFailed(bool dropped);

    void buClear_MouseDown();
    void buCopy_MouseDown();
    void buPrintDsp_MouseDown();
    void buTrace_MouseDown();

    QFrame* bckRect_ = nullptr;
    QTableView* lbList_ = nullptr;
    Tarvo::TapeListModel* model_ = nullptr;
    buToolMaster* buClear_ = nullptr;
    buToolMaster* buCopy_ = nullptr;
    buToolMaster* buPrintDsp_ = nullptr;
    buToolMaster* buTrace_ = nullptr;
    QLabel* lblKeystroke_ = nullptr;
    QLabel* lblDisplay_ = nullptr;
    // The file could not be read at opening: keep it aside before the quit writes a new one.
    bool keepUnreadable_ = false;
    // Opened but not read yet.
    mutable bool unread_ = false;
    // The file as read (or reset, or last written): the quit replaces only that (writeTextFile).
    mutable std::optional<Tarvo::FileStamp> known_;
    bool scrollPending_ = false;
    // Archive boxes still to show, and whether one is open now.
    std::vector<bool> archiveBoxes_;
    bool archiveBoxOpen_ = false;
};
