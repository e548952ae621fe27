// A line that tells the staff while the shop's database cannot be reached:
// a screen that polls or sells keeps what it shows, and says that what it
// shows may be old and that nothing new is recorded until the link is back.
#pragma once

#include <QLabel>

class ConnectionIndicator : public QLabel
{
    Q_OBJECT

public:
    explicit ConnectionIndicator(QWidget *parent = nullptr);

    // Lays an indicator over a screen, across its top edge: it takes no room
    // of the screen's layout, so nothing moves under the staff's finger when
    // it shows, and clicks pass through it to what lies beneath.
    static ConnectionIndicator *attach(QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(bool reachable);
    void place();
};
