#pragma once

#include <any>
#include <functional>
#include <memory>

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json_fwd.hpp>

#include "result_opening.h"

class HttpClient;
class QLabel;
class QTimer;
struct ResultFetch;
struct ResultRead;

// Base of the result windows. Opening contract (ResultOpening::openResult): the challenge id
// goes into the hint of the `dzid` label, Timer_show starts, the window shows without being
// modal; 100 ms later Timer_showTimer fetches "/All/pk/op/91/id/" + id and shows the record.
//
// The fetch runs on the window thread (the window waits on its client), or on a worker
// thread that uses the window's client while the window keeps handling events; the window
// then outlives its worker (its destruction waits for it); each window fetches its own
// record, also while another window of its class is fetching. An opening while the window is
// still fetching or showing a record (it waits on its worker or a message box) never runs a
// second load inside the first: the running load fetches again for the id given last. In
// worker mode the worker also reads the record and runs the window's record preparation
// (decoding pictures, say), so the window thread only lays the result out.
//
// Each result-window class has one program-wide slot holding its latest window: finishCreate()
// puts the new window there, and the completed-challenges table reuses it.
//
// A subclass builds its panels with result_labels::valueLabel(), lists them in infoPanels()
// (the order in which the label rule is applied), calls finishCreate() at the end of its
// constructor, and fills showAnswers() with its views.
class ResultWindow : public QWidget, public ResultOpening
{
    Q_OBJECT
public:
    enum class FetchMode
    {
        WindowThread,
        Worker
    };

    ~ResultWindow() override;

    void openResult(const QString& dzid) override;

    QTimer* Timer_show = nullptr;
    std::unique_ptr<HttpClient> IdHTTP1;

    QLabel* dzidLabel() const { return m_dzid; }
    QLabel* wonLabel() const { return m_won; }
    FetchMode fetchMode() const { return m_fetchMode; }

    // The colour of the outcome text, or an invalid colour for any other text.
    static QColor wonColour(const QString& won);

    // The window in the slot of a class (null when empty or destroyed).
    static ResultWindow* inSlot(const QMetaObject& cls);
    template <typename T> static T* inSlot() { return qobject_cast<T*>(inSlot(T::staticMetaObject)); }
    // Empties every slot (the windows themselves stay).
    static void clearSlots();

public slots:
    void Timer_showTimer();

signals:
    // Emitted when a record has been shown completely (tests and the records table wait on it).
    void recordShown();

protected:
    explicit ResultWindow(QWidget* parent = nullptr, FetchMode mode = FetchMode::WindowThread);

    // FormCreate: caption → hint for the tag-900 labels of infoPanels(); the window takes its
    // class's slot.
    void finishCreate();
    // The information panels, in the order the label rule runs over them.
    virtual QList<QWidget*> infoPanels() const = 0;
    // Fill and mark the answer views from the record's "data" object (raises JsonError).
    virtual void showAnswers(const nlohmann::json& data) = 0;

    // Work on the record's "data" object that needs no widget (decoding pictures): it runs
    // where the record is read, on the worker in worker mode, and may raise to have the record
    // refused as unreadable. showAnswers() finds its value in preparedRecord().
    using RecordPreparation = std::function<std::any(const nlohmann::json& data)>;
    void setRecordPreparation(RecordPreparation preparation) { m_preparation = std::move(preparation); }
    // What the preparation gave for the record being shown (empty without a preparation).
    const std::any& preparedRecord() const { return m_prepared; }

    // Whether the window can load a record now (say, its pictures are in place); an opening
    // while it cannot waits until the subclass calls resumeLoad().
    virtual bool readyToLoad() const { return true; }
    void resumeLoad();
    // A standard message box to show after the record has been shown completely (a message
    // box in the middle of filling would let another opening run inside it). Said once.
    void noteAfterShowing(const QString& text);

    // The discipline's scoring rule, as tool tip and accessible description of both score
    // labels ("senduserpkcore", "acceptuserpkcore").
    void setScoringRule(const QString& rule);

    // Set by the subclass while building its panels.
    void setDzidLabel(QLabel* l) { m_dzid = l; }
    void setWonLabel(QLabel* l) { m_won = l; }

    void showEvent(QShowEvent* event) override;
    // The window's accessible name follows its title (openers retitle it).
    void changeEvent(QEvent* event) override;

private:
    // The record read and prepared, or false when the request failed (window-thread mode) or
    // the window went away meanwhile.
    bool fetchRecord(const QString& url, ResultRead& read);
    void showRecord(ResultRead& read);

    FetchMode m_fetchMode;
    std::shared_ptr<ResultFetch> m_fetch; // the worker's record, while one runs
    RecordPreparation m_preparation;
    std::any m_prepared;
    QLabel* m_dzid = nullptr;
    QLabel* m_won = nullptr;
    bool m_centred = false;
    bool m_loading = false;     // a record is being fetched or shown
    bool m_reopened = false;    // opened again meanwhile
    bool m_loadWaiting = false; // an opening waits for readyToLoad()
    QStringList m_notes;
};
