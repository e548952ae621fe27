// The renderer of each job kind: what turns one queued job into the bytes of
// its printer's model. The spooler pass looks kinds up here; a kind whose
// renderer is not part of the program yet stays queued untouched.
#pragma once

#include <QByteArray>
#include <QString>

class Login;
class QSqlQueryModel;

struct RenderRequest {
    Login *conn = nullptr;
    int row = 0;                      // the job's row in jobs
    QSqlQueryModel *jobs = nullptr;   // QueryUtility::LeFilaImpressao's rows
    int tipo = 0;                     // the job's full kind, flag included
    int fabricante = 0;               // printer model code
    bool html = false;                // system printer
    int sector = 1;                   // order tickets: the sector bit printed
    QByteArray soFar;                 // order tickets: the job's copies so far
    QString arquivo;                  // CF-e extracts: the XML file
    QString nickname;                 // the order's workstation nickname
};

namespace JobRenderers {
using Renderer = QByteArray (*)(const RenderRequest &request);

// The renderer of a base kind; nullptr when the program has none yet.
Renderer renderer(int kind);
// Kinds that print nothing by design (5 and above 10).
bool rendersNothing(int kind);
// Copies of one job (kinds 6 and 9 print twice).
int copies(int kind);

// Tests only: put a renderer in place of a kind's (nullptr removes the
// stand-in). The table in the source stays as it is.
void setForTests(int kind, Renderer renderer);
}
