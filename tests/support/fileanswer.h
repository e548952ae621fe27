// Answers the program's file and folder questions for as long as it lives,
// and keeps what was asked.
#pragma once

#include "app/filechooser.h"

#include <QList>
#include <QString>

class FileAnswer
{
public:
    explicit FileAnswer(const QString &answer)
    {
        Utility::setFileAnswerer([this, answer](const Utility::FileRequest &request) {
            requests.append(request);
            return answer;
        });
    }
    ~FileAnswer() { Utility::setFileAnswerer({}); }
    FileAnswer(const FileAnswer &) = delete;
    FileAnswer &operator=(const FileAnswer &) = delete;

    QList<Utility::FileRequest> requests;
};
