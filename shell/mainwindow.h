// An empty main window (menu bar, central widget, status bar) that the
// program carries and never builds: the main dialog (Principal) is the
// program's window after the login.
#pragma once

#include <QMainWindow>

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    Ui::MainWindow *ui;
};
