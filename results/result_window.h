#pragma once

#include <memory>

#include <QColor>
#include <QWidget>

#include <nlohmann/json_fwd.hpp>

#include "result_opening.h"

class HttpClient;
class QLabel;
class QTimer;

// Base of the result windows. Opening contract (ResultOpening::openResult): the challenge id
// goes into the hint of the `dzid` label, Timer_show starts, the window shows without being
// modal; 100 ms later Timer_showTimer fetches "/All/pk/op/91/id/" + id and shows the record.
//
// A subclass builds its panels with result_labels::valueLabel(), lists them in infoPanels()
// (the order in which the label rule is applied), calls finishCreate() at the end of its
// constructor, and fills showAnswers() with its grids.
class ResultWindow : public QWidget, public ResultOpening
{
    Q_OBJECT
public:
    ~ResultWindow() override;

    void openResult(const QString& dzid) override;

    QTimer* Timer_show = nullptr;
    std::unique_ptr<HttpClient> IdHTTP1;

    QLabel* dzidLabel() const { return m_dzid; }
    QLabel* wonLabel() const { return m_won; }

    // The colour of the outcome text, or an invalid colour for any other text.
    static QColor wonColour(const QString& won);

public slots:
    void Timer_showTimer();

signals:
    // Emitted when a record has been shown completely (tests and the records table wait on it).
    void recordShown();

protected:
    explicit ResultWindow(QWidget* parent = nullptr);

    // FormCreate: caption → hint for the tag-900 labels of infoPanels().
    void finishCreate();
    // The information panels, in the order the label rule runs over them.
    virtual QList<QWidget*> infoPanels() const = 0;
    // Fill and mark the answer views from the record's "data" object (raises JsonError).
    virtual void showAnswers(const nlohmann::json& data) = 0;

    // Set by the subclass while building its panels.
    void setDzidLabel(QLabel* l) { m_dzid = l; }
    void setWonLabel(QLabel* l) { m_won = l; }

    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_dzid = nullptr;
    QLabel* m_won = nullptr;
    bool m_centred = false;
};
