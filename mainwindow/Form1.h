#pragma once

#include "app/MainWindowHost.h"

#include <QMainWindow>

// The main window. It loads on its first showing: captions, engine set-up, then the world.
class Form1 : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // MainWindowHost
    void Show() override;
    bool WorldLoaded() const override { return worldLoaded_; }
    bool Terminate() const override { return terminate_; }
    void ScrollCheck() override;

    bool IsLoaded() const { return loaded_; }

    // The close question; true cancels the close.
    bool Form_QueryUnload();
    // The ordered release of the window's objects; ends with Terminate set.
    void MDIForm_Unload(int16_t& cancel);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void SetUpEngine();

    bool loaded_ = false;
    bool unloaded_ = false;
    bool worldLoaded_ = false;
    bool terminate_ = false;
};
