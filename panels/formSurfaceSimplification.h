#pragma once

#include "simplify/SimpHost.h"
#include "simplify/SimpProgress.h"

#include <QDialog>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class UpDownCounter;
class SurfSimPreview;
class SurfSimpli;
class CameraSurfSim;

// The reduced copy the simplification dialog left when it last closed on the open world; 0 when
// it made none.
int32_t& SimplificationResult();

// The modal dialog in which the user reduces one group: a triangle copy of the group is shown
// in a preview rendered by the engine from an orbit camera of its own; the user picks the
// percentage of triangles to remove and the options, locks vertices by drawing a rectangle
// over them, simplifies and compares the original with the result. Closing is the only way
// out and always hands over the current result, enabled and hung under the original group's
// father, in SimplificationResult. The engine's group-to-render and its accelerator use are
// left for the caller to restore.
//
// The simplifier, the camera and the debug switches outlive one opening; the window and its
// controls start afresh at each.
class formSurfaceSimplification : public QDialog,
                                  public SimpHost,
                                  public SimpProgressBar,
                                  public SimpProgressLabel {
    Q_OBJECT
public:
    explicit formSurfaceSimplification(QWidget* owner = nullptr);
    ~formSurfaceSimplification() override;

    // The current simplified group; 0 until the opening reduction and after closing.
    int32_t SimpGrp = 0;
    // Set by the caller to the group to reduce; the load puts the triangle copy in its place.
    int32_t Grp = 0;
    // The original group's father, read at load: the result is hung under it at closing.
    int32_t GrpFather = 0;

    // Loads the dialog for Grp and shows it modally; SimplificationResult holds its outcome.
    void ShowModal();
    // The load alone, for showing the dialog without a modal loop.
    void Load();
    // Draws the preview.
    void Render();

    // A responder (for tests of the callers) stands for the user's work in the dialog: given the
    // group, it returns a reduced copy or 0, and ShowModal then hands that copy over as the
    // dialog hands over its own, without showing a window.
    static void SetResponder(std::function<int32_t(int32_t group)> responder);
    // With a responder set: its answer for the group handed over as a result; false without one.
    static bool AnswerByResponder(int32_t group);

    // The target triangle count for removing Percent % of Count triangles (halves to even).
    static int32_t TargetTriangles(int32_t Count, double Percent);
    // The reduction achieved from Original to Simplified triangles, in %, to one decimal.
    static double AchievedReduction(int32_t Original, int32_t Simplified);
    // The stored percentage after a step of Direction (+1 or -1) with the modifiers held.
    static QString SteppedPercentage(const QString& Stored, int32_t Direction, bool Shift, bool Alt);
    // The word the preview writes over the model ("Original" or "Simplified" in the language):
    // padded to ten characters so a shorter word covers a longer one drawn before, never cut.
    static QString PreviewCaption(const QString& word);
    // The stepper's stored percentage.
    QString StoredPercentage() const;
    bool SimplifyBusy() const;
    int32_t ShownGrp() const { return shownGrp_; }
    int32_t PreviewGrp() const { return previewGrp_; }
    int32_t DebugPt() const;
    int32_t DebugEdge() const;
    int32_t DebugTri() const;
    bool ShowWireframe() const;
    bool ShowBorderEdges() const;
    bool ShowMinCostEdge() const;
    // The one simplifier and preview camera of the program.
    static SurfSimpli& Simplifier();
    static CameraSurfSim& PreviewCam();

    // Controls (named as the caption table knows them).
    SurfSimPreview* picBox = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblOriginal = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblSimp = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblReduction = nullptr;
    UpDownCounter* UpDown1 = nullptr;
    QPushButton* cmdSimplify = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkPrtTxrSm = nullptr;
    QCheckBox* chkProsGeomOnly = nullptr;
    QCheckBox* chkProtectPolClrBndr = nullptr;
    QCheckBox* chkLockSelVertices = nullptr;
    QCheckBox* chkZeroErrSimp = nullptr;
    QFrame* Frame5 = nullptr;
    QRadioButton* opnSelectPts = nullptr;
    QRadioButton* opnMoveCam = nullptr;
    QCheckBox* chkIgnoreBckFaced = nullptr;
    QPushButton* cmdHlp = nullptr;
    QPushButton* cmdAbout = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // SimpHost
    void ShowMessage(const QString& Text) override;
    void PumpEvents() override;
    bool IsKeyDown(int32_t VirtualKey) override;
    // SimpProgressBar
    float Max() const override { return barMax_; }
    float Value() const override { return barValue_; }
    void SetMax(float Max) override;
    void SetMin(float Min) override;
    void SetValue(float Value) override;
    // SimpProgressLabel
    void SetCaption(const QString& Caption) override;

    // The handlers, open to tests.
    void cmdSimplify_Click();
    void UpDown1_Change();
    void Command1_Click();
    void cmdHlp_Click();
    void chkProsGeomOnly_Click();
    void chkZeroErrSimp_Click();
    void OptionChanged();
    void opnSelectPts_Click();
    void opnMoveCam_Click();
    void picBox_MouseDown(int Button, int Shift, double X, double Y);
    void picBox_MouseMove(int Button, int Shift, double X, double Y);
    void picBox_MouseUp(int Button, int Shift, double X, double Y);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Esc does not close this dialog.
    void reject() override {}

private:
    void BuildControls();
    void Activate();
    void Simplify();
    void Unload();
    void HandleCharacter(const QString& Text);
    void HandleKeyCode(int32_t Code);
    void ToggleOriginal();
    void DebugCaption();
    bool ReadsOption(const QCheckBox* Box) const;
    void ReduceWithOptions(int32_t Target, int32_t& Result);
    // After a handler: a close asked for during a reduction is carried out now.
    void CloseIfAsked();

    int32_t previewGrp_ = 0;
    int32_t shownGrp_ = 0;
    QString storedPercentage_;
    int32_t pressPt_[2] = {0, 0};
    int32_t releasePt_[2] = {0, 0};
    std::optional<QRect> band_;
    float barMax_ = 100;
    float barMin_ = 0;
    float barValue_ = 0;
    bool loaded_ = false;
    bool activated_ = false;
    bool closeAsked_ = false;
    bool unloaded_ = false;
};
