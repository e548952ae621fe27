// The writing side of the customer import: finds every line's customer and
// street and writes the new customers and addresses in one transaction, on a
// database connection of its own, so that it can run in a thread of its own
// while the screen keeps answering (and can be stopped, leaving nothing).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

// One line of the file, as the preview holds it.
struct LinhaImportacao {
    int linha = 0;        // counted from 1
    bool completa = true; // the line has the four fields
    QString nome, telefone, rua, numero;
};

struct ResultadoImportacao {
    enum class Fim { Gravado, Cancelado, Falhou };
    Fim fim = Fim::Falhou;
    // What the operator is told when nothing was written.
    QString erro;
    // Positions (in the input) of the lines that go to usuarios.txt.
    QVector<int> rejeitadas;
    // Fields cut to the width of their column, one text a field.
    QStringList cortes;
    int clientesNovos = 0;
    int enderecosNovos = 0;
};

class ImportarClientesGravador : public QObject
{
    Q_OBJECT

public:
    // Characters the customer's name and the house number keep (the widths
    // of cliente.nome and endereco.numero).
    static constexpr int kNomeMax = 100;
    static constexpr int kNumeroMax = 20;

    ImportarClientesGravador(QVector<LinhaImportacao> linhas, int locNu, const QString &cidade,
                             const QString &estado, QObject *parent = nullptr);

    // Runs the whole import on a connection cloned from the shop's; may be
    // called from any thread, once.
    void executar();
    // From any thread: the import stops at its next step and writes nothing.
    void cancelar() { m_cancelar = true; }

    const ResultadoImportacao &resultado() const { return m_resultado; }

signals:
    // Emitted from the thread that runs executar().
    void etapa(const QString &texto);
    void progresso(int feito, int total);

private:
    bool importar(class QSqlDatabase &db);
    bool falhou(const QString &texto);

    QVector<LinhaImportacao> m_linhas;
    int m_locNu = 0;
    QString m_cidade;
    QString m_estado;
    qint64 m_agora = 0;
    std::atomic<bool> m_cancelar{false};
    ResultadoImportacao m_resultado;
};
