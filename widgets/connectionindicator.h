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

    // Puts an indicator on screen (first in a box layout, across the
    // bottom of a grid one, across the top of a form without layout) and
    // returns it.
    static ConnectionIndicator *attach(QWidget *screen);

private:
    void follow(bool reachable);
};
