/*
 * Swaps in an answerer for message boxes that fails the running test and picks a reply, then puts
 * the earlier one back, so objects that overlap must end in reverse order of their construction.
 */
#include "tests/support/unexpectedboxes.h"

#include <QtTest>

UnexpectedBoxes::UnexpectedBoxes()
    : m_previous(Utility::messageAnswerer())
{
    Utility::setMessageAnswerer([](const Utility::MessageRequest &request) {
        // A notice (no button) waits for no one.
        if (request.customButtons.isEmpty() && request.buttons == QMessageBox::NoButton)
            return int(QMessageBox::NoButton);
        // qFail records the failure and returns, so the code that asked still needs an answer from
        // below.
        const QByteArray falha = QStringLiteral("caixa inesperada \"%1\": %2").arg(request.title, request.text).toUtf8();
        QTest::qFail(falha.constData(), __FILE__, __LINE__);
        // The answer that does the least: escape, "Não", Cancel.
        if (!request.customButtons.isEmpty())
            return request.escapeButton >= 0 ? request.escapeButton : 0;
        // The first of these on offer wins: Yes, No and Cancel together give No.
        for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel})
            if (request.buttons & b)
                return int(b);
        return int(QMessageBox::Yes);
    });
}

UnexpectedBoxes::~UnexpectedBoxes()
{
    Utility::setMessageAnswerer(m_previous);
}
