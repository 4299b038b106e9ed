#pragma once

#include "adsapi_symbols.h"
#include "core/app_context.h"
#include "result_file.h"
#include "widgets/twips.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kestrova {

class IntervalTimer;
class LedShape;
class MainForm;

// Run_form, the measurement window: timed and single readings, shown in large type, counted
// and logged to the result file, until the requested number is reached or the user leaves.
// It is created afresh for each measurement and destroyed when it unloads.
class RunForm : public QWidget {
    Q_OBJECT
public:
    struct Controls {
        LedShape* shapLed;
        QLabel* labVolt;
        QLineEdit* txtVoltRead;
        QLabel* Label1;
        QLineEdit* Text_amount;
        QPushButton* cmdRead;
        QPushButton* cmdExit;
        QGroupBox* frmSampleRate;
        QScrollBar* hscrlFreq;
        QLabel* labFrequencyLow;
        QLabel* labFreqHigh;
        QLineEdit* txtSample;
        IntervalTimer* Timer_seconds;
        IntervalTimer* tmrRead;
    };

    // Holds back the ticks of both timers while it lives, for the steps of a start that run
    // between loading the window and showing it.
    class TickHold {
    public:
        explicit TickHold(RunForm& form);
        ~TickHold();
        TickHold(const TickHold&) = delete;
        TickHold& operator=(const TickHold&) = delete;

    private:
        QPointer<RunForm> form_;
    };

    static inline const QColor IndicatorRed{255, 0, 0};
    static inline const QColor IndicatorGreen{0, 255, 0};

    // Creating the window loads it: Form_Load applies the frequency and opens the result file.
    RunForm(AppContext& context, MainForm& mainForm);
    ~RunForm() override;

    const Controls& controls() const { return controls_; }
    // Test seam: the file this measurement writes, for tests and benchmarks.
    const QString& resultFilePath() const { return resultFile_.path(); }
    ResultFile& resultFile() { return resultFile_; }
    // False from the moment the window unloads.
    bool isLoaded() const { return loaded_; }

    void hscrlFreq_Change();
    void Timer_seconds_Timer();
    void tmrRead_Timer();
    void cmdRead_Click();
    void cmdRead_MouseDown();
    void txtVoltRead_Click();
    void cmdExit_Click();
    void UpDateValue(float& reading, std::int16_t& flag);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void Form_Load();
    void Form_Unload();

    // Runs a procedure body under its trap. While any procedure of this window runs, and so
    // while one of its report boxes is open, timer ticks are dropped: a failing driver would
    // otherwise stack one "Error!!" box on the next.
    template <typename Body> void procedure(const char* name, Body&& body);
    bool ticksHeld() const { return running_ > 0; }

    void toggleIndicator();
    double number(const QString& text) const;
    QString text(double number) const;

    AppContext& context_;
    MainForm& mainForm_;
    Twips twips_;
    Controls controls_{};
    ResultFile resultFile_;
    int running_ = 0;
    // The code of the timed reading's driver failure whose box was shown last, while readings
    // keep failing with it; 0 after a reading that succeeded.
    adsapi::Result silencedTimedError_ = 0;
    bool loaded_ = true;
    bool unloading_ = false;
};

} // namespace kestrova
