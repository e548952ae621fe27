// Answers the program's message boxes in tests and keeps what they said.
#pragma once

#include "app/messagebox.h"

#include <QList>
#include <QStringList>

class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    // Answers to give, in order; when they run out: OK / "Sim" (index 0).
    void answer(int button) { m_answers << button; }
    void answerSim() { m_answers << 0; }
    void answerNao() { m_answers << 1; }

    const QList<Utility::MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
    QStringList titles() const;
    bool sawText(const QString &fragment) const;
    void clear() { m_messages.clear(); m_answers.clear(); }
    int count() const { return m_messages.size(); }

private:
    QList<Utility::MessageRequest> m_messages;
    QList<int> m_answers;
    Utility::MessageAnswerer m_previous; // restored when this one goes
};
