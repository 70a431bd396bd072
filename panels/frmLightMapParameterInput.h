#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class UpDownCounter;

// The light-map computation: collects the sizes, sampling rate, ray tracing and light-map
// number, then asks the engine for the light map of every polygon of the world, one by one,
// with a progress display. Between two polygons queued events run, so Esc, the Abort button or
// closing the window can stop the run; the question comes before the next polygon. The camera
// and light markers are hidden while the engine traces its rays (they would cast shadows) and
// shown again afterwards, on every way out. The dialog serves one computation and then closes.
class frmLightMapParameterInput : public QDialog {
    Q_OBJECT
public:
    // Creates the light map of one polygon (the engine's call, by default); tests replace it to
    // watch the arguments or to fail. An empty function restores the engine's call.
    using LightMapCreator = std::function<int32_t(int32_t polygon, int32_t maxSize, int32_t minSize,
                                                  double samplingRate, int32_t rayTracing, int32_t number)>;
    static void SetLightMapCreator(LightMapCreator creator);

    explicit frmLightMapParameterInput(QWidget* owner = nullptr);
    ~frmLightMapParameterInput() override;

    // Builds the dialog and shows it modally.
    static void ShowModal(QWidget* owner);

    // Checks the three boxes in order; shows the message of the first failing check.
    bool EntriesOk() const;

    void cmdCompute_Click();
    bool Computing() const { return computing_; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text box with its spinner; the spinner starts at the number the box shows.
    struct SizeEntry {
        QLineEdit* box = nullptr;
        UpDownCounter* spin = nullptr;
    };

    void Form_Load();
    void Form_Unload();
    void ComputeLightMaps();
    void updwn_Change(const SizeEntry& entry);
    void txt_Change(const SizeEntry& entry);
    void RequestAbort();
    void ShowEditing();
    // Tells which polygons a computation that reached every polygon left without a light map,
    // and why.
    void TellLeftOut();

    QGroupBox* frmParam_;
    SizeEntry txtMaxSize_;
    SizeEntry txtMinSize_;
    SizeEntry txtSamplingRate_;
    QCheckBox* chkRaytracing_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QGroupBox* frmcmdCompute_;
    QPushButton* cmdCompute_;
    QGroupBox* frmProgress_;
    QLabel* lblTotalPols_;
    QLabel* lblPolsProcessed_;
    QProgressBar* progressBar1_;
    QPushButton* cmdAbort_;

    // What the computation sends, filled from the boxes when it starts.
    int32_t maxMapSize_ = 0;
    int32_t minMapSize_ = 0;
    double samplingRate_ = 0;
    int32_t rayTracing_ = 0;
    int32_t lightMapNumber_ = 0;

    // The polygons the engine gave no map, in the order of the world's walk, of so many.
    std::vector<int32_t> leftOut_;
    int32_t totalPolygons_ = 0;

    bool computing_ = false;
    bool abortRequested_ = false;
    bool unloaded_ = false;
};
