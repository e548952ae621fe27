#include "customers/importarclientesgravador.h"

#include "app/clock.h"
#include "app/longread.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transacaopropria.h"
#include "common/formatters.h"
#include "customers/cliente.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {
// Rows a statement writes: a few thousand values, far below the server's
// limits, and a step short enough for the progress bar and for Cancel.
constexpr int kLote = 500;

// Text compared as the database compares names (case and accents do not
// count), so that the customers and streets found are those a search finds.
QString dobrar(const QString &texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() != QChar::Mark_NonSpacing)
            saida += c;
    }
    return saida.toCaseFolded();
}

// The words of a search: parts between blanks, an apostrophe counting as a
// blank, compared folded.
QStringList palavras(const QString &texto)
{
    QString t = dobrar(texto);
    t.replace(QLatin1Char('\''), QLatin1Char(' '));
    return t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool contemTodas(const QString &dobrado, const QStringList &ps)
{
    for (const QString &p : ps) {
        if (!dobrado.contains(p))
            return false;
    }
    return true;
}

// An empty field is stored as empty text, never as NULL.
QString texto(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString valores(int linhas, const QString &umaLinha)
{
    QStringList todas;
    todas.reserve(linhas);
    for (int i = 0; i < linhas; ++i)
        todas << umaLinha;
    return todas.join(QLatin1Char(','));
}

// A street of the chosen city in a delivered neighbourhood.
struct Rua {
    QString nome, bairro, cep, dobrado;
    int baiNu = 0, logNu = 0;
};

// A customer a line can be: one already stored (id > 0) or one this import
// adds (-1 for the first new one, -2 for the next ...).
struct Candidato {
    int ref = 0;
    QString nomeDobrado;
};

struct ClienteNovo {
    QString nome, fone;
    int id = 0;
};

struct EnderecoNovo {
    int cliente = 0; // a Candidato::ref
    int rua = 0;
    QString numero;
};

// Finds the streets whose name has every word of a text. A word has no
// blank, so it lies inside one word of the street's name: the words of the
// names are indexed by every piece of them, and a text costs the streets
// that have its words instead of a pass over every street of the city.
class IndiceRuas
{
public:
    explicit IndiceRuas(const QVector<Rua> &ruas) : m_ruas(ruas)
    {
        QHash<QString, int> idDoToken;
        for (int r = 0; r < ruas.size(); ++r) {
            const QStringList tokens = ruas.at(r).dobrado.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QSet<int> vistos;
            for (const QString &t : tokens) {
                auto it = idDoToken.constFind(t);
                if (it == idDoToken.constEnd()) {
                    it = idDoToken.insert(t, m_tokens.size());
                    m_tokens << t;
                    m_ruasDoToken.append(QVector<int>());
                }
                if (!vistos.contains(it.value())) {
                    vistos.insert(it.value());
                    m_ruasDoToken[it.value()].append(r);
                }
            }
        }
        for (int id = 0; id < m_tokens.size(); ++id) {
            const QString &t = m_tokens.at(id);
            if (t.size() > kPedacoMax) {
                m_longos << id;
                continue;
            }
            QSet<QString> pedacos;
            for (int i = 0; i < t.size(); ++i)
                for (int n = 1; i + n <= t.size(); ++n)
                    pedacos.insert(t.mid(i, n));
            for (const QString &p : qAsConst(pedacos))
                m_tokensDoPedaco[p].append(id);
        }
    }

    // The one street with every word, or -1 (none, or more than one).
    int unica(const QStringList &ps) const
    {
        if (ps.isEmpty())
            return m_ruas.size() == 1 ? 0 : -1;
        // The candidates of the word that fewest streets have, each checked
        // for the other words.
        QVector<int> tokens;
        int menos = -1;
        for (const QString &p : ps) {
            QVector<int> deste = m_tokensDoPedaco.value(p);
            for (int id : m_longos)
                if (m_tokens.at(id).contains(p))
                    deste << id;
            int ruas = 0;
            for (int id : qAsConst(deste))
                ruas += m_ruasDoToken.at(id).size();
            if (menos < 0 || ruas < menos) {
                menos = ruas;
                tokens = deste;
            }
        }
        QSet<int> candidatas;
        for (int id : qAsConst(tokens))
            for (int r : m_ruasDoToken.at(id))
                candidatas.insert(r);
        int achada = -1;
        for (int r : qAsConst(candidatas)) {
            if (!contemTodas(m_ruas.at(r).dobrado, ps))
                continue;
            if (achada >= 0)
                return -1;
            achada = r;
        }
        return achada;
    }

private:
    static constexpr int kPedacoMax = 16;
    const QVector<Rua> &m_ruas;
    QVector<QString> m_tokens;
    QVector<QVector<int>> m_ruasDoToken;
    QHash<QString, QVector<int>> m_tokensDoPedaco;
    QVector<int> m_longos;
};

struct Fragmento {
    QString chave; // the order of the index, near enough
    int id = 0;
    QString texto;
};

// Characters of a fragment (busca_cliente.fragmento).
constexpr int kFragmento = 20;

// Every word ending of the name, every ending of the telephones, each cut to
// kFragmento characters: what busca_cliente_indexar writes, counted in
// characters as the server counts them (an emoji is one). The same text
// twice for one customer is written once.
QVector<Fragmento> fragmentosDe(const QVector<ClienteNovo> &novos)
{
    QVector<Fragmento> saida;
    saida.reserve(novos.size() * 32);
    for (const ClienteNovo &c : novos) {
        QSet<QString> vistos;
        auto junta = [&](const uint *inicio, int n) {
            const QString t = QString::fromUcs4(inicio, qMin(n, kFragmento));
            if (vistos.contains(t))
                return;
            vistos.insert(t);
            saida.append(Fragmento{t.toCaseFolded(), c.id, t});
        };
        const QVector<uint> nome = c.nome.toUcs4();
        for (int i = 0; i < nome.size(); ++i) {
            if (nome.at(i) == ' ')
                continue;
            int fim = i;
            while (fim < nome.size() && nome.at(fim) != ' ')
                ++fim;
            junta(nome.constData() + i, fim - i);
        }
        // fone and celular are the same text.
        const QVector<uint> fone = c.fone.toUcs4();
        for (int i = 0; i < fone.size(); ++i)
            junta(fone.constData() + i, fone.size() - i);
    }
    std::stable_sort(saida.begin(), saida.end(), [](const Fragmento &a, const Fragmento &b) {
        return a.chave < b.chave;
    });
    return saida;
}

QString cortado(int linha, const QString &campo, int largura, const QString &texto)
{
    return QStringLiteral("linha %1: %2 cortado em %3 caracteres (\"%4…\")")
        .arg(linha)
        .arg(campo)
        .arg(largura)
        .arg(texto.left(largura));
}
} // namespace

ImportarClientesGravador::ImportarClientesGravador(QVector<LinhaImportacao> linhas, int locNu, const QString &cidade,
                                                   const QString &estado, QObject *parent)
    : QObject(parent), m_linhas(std::move(linhas)), m_locNu(locNu), m_cidade(cidade), m_estado(estado),
      m_agora(Clock::epoch())
{
}

bool ImportarClientesGravador::falhou(const QString &texto)
{
    m_resultado.fim = ResultadoImportacao::Fim::Falhou;
    m_resultado.erro = texto;
    return false;
}

void ImportarClientesGravador::executar()
{
    const QString nome = QStringLiteral("gestao-importar-clientes-%1").arg(quintptr(QThread::currentThreadId()));
    {
        // A connection of the long reads: a big file's statements may keep
        // the server longer than the screens' link waits.
        QSqlDatabase db;
        if (!LongRead::openConnection(nome, &db)) {
            falhou(QStringLiteral("Não foi possível abrir uma conexão com o banco de dados."));
        } else {
            importar(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

bool ImportarClientesGravador::importar(QSqlDatabase &db)
{
    auto erroBanco = [this](const char *onde, const QSqlQuery &q) {
        qWarning() << "ImportarClientes:" << onde << q.lastError().text();
        return falhou(QStringLiteral("Erro na gravação de dados:\n%1").arg(q.lastError().text()));
    };
    auto cancelado = [this]() {
        m_resultado.fim = ResultadoImportacao::Fim::Cancelado;
        return false;
    };
    emit etapa(QStringLiteral("Lendo clientes e ruas..."));
    emit progresso(0, 0);

    // With the server's default lock mode the rows of one insert get
    // consecutive ids, so that a statement of many customers tells each
    // one's id; otherwise every customer is written alone.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool consecutivos = false;
    qint64 passo = 1;
    if (QueryUtility::exec(q, QStringLiteral("select @@innodb_autoinc_lock_mode, @@auto_increment_increment")) && q.next()) {
        consecutivos = q.value(0).toInt() <= 1;
        passo = qMax<qint64>(1, q.value(1).toLongLong());
    }

    // This session indexes its customers for the search in bulk, a
    // statement's worth at a time, instead of the insert trigger one by one.
    if (!QueryUtility::exec(q, QStringLiteral("SET @gestao_busca_cliente_lote = 1")))
        return erroBanco("lote", q);
    TransacaoPropria transacao(db);
    if (!transacao.ok())
        return falhou(QStringLiteral("Erro na gravação de dados:\n%1").arg(db.lastError().text()));

    // The streets a line may name: those of the city in neighbourhoods with
    // an active delivery fee, as the customer screen finds them.
    QVector<Rua> ruas;
    q.prepare(QStringLiteral(
        "select log_logradouro.log_nome, log_bairro.bai_no, log_bairro.bai_nu_sequencial,"
        " log_logradouro.log_nu_sequencial, log_logradouro.cep from log_logradouro"
        " left join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial"
        " left join entrega on log_bairro.bai_nu_sequencial=entrega.bai_nu_sequencial"
        " where entrega.ativo=1 and log_logradouro.loc_nu_sequencial=:loc"));
    q.bindValue(QStringLiteral(":loc"), m_locNu);
    if (!QueryUtility::exec(q))
        return erroBanco("ruas", q);
    while (q.next()) {
        Rua r;
        r.nome = q.value(0).toString();
        r.bairro = q.value(1).toString();
        r.baiNu = q.value(2).toInt();
        r.logNu = q.value(3).toInt();
        r.cep = q.value(4).toString();
        r.dobrado = dobrar(r.nome);
        ruas << r;
    }

    // The customers by the digits of their telephone: a line is a customer
    // already there when the digits are the same and the name has every
    // word of the line's name.
    QHash<QString, QVector<Candidato>> porFone;
    if (!QueryUtility::exec(q, QStringLiteral("select id_cliente, nome, fone from cliente order by id_cliente")))
        return erroBanco("clientes", q);
    while (q.next()) {
        const QString digitos = Utility::returnNumbers(q.value(2).toString());
        if (!digitos.isEmpty())
            porFone[digitos].append(Candidato{q.value(0).toInt(), dobrar(q.value(1).toString())});
    }
    if (m_cancelar)
        return cancelado();

    const int n = m_linhas.size();
    QVector<int> clienteDaLinha(n, 0);
    QVector<ClienteNovo> novos;
    QSet<int> existentes;
    for (int i = 0; i < n; ++i) {
        if (i % 1000 == 0 && m_cancelar)
            return cancelado();
        const LinhaImportacao &l = m_linhas.at(i);
        const QString digitos = Utility::returnNumbers(l.telefone);
        // A telephone without a digit (letters, or nothing) is no telephone:
        // the line is left for the operator.
        if (!l.completa || l.nome.trimmed().isEmpty() || digitos.isEmpty() || !Cliente::checkPhoneNumber(l.telefone))
            continue;
        QString nome = l.nome;
        if (nome.size() > kNomeMax) {
            m_resultado.cortes << cortado(l.linha, QStringLiteral("nome"), kNomeMax, nome);
            nome.truncate(nome.at(kNomeMax - 1).isHighSurrogate() ? kNomeMax - 1 : kNomeMax);
        }
        // The words of the name as it is stored, so that the same file
        // imported again finds the customer.
        const QStringList ps = palavras(nome);
        QVector<Candidato> &candidatos = porFone[digitos];
        int ref = 0;
        for (const Candidato &c : qAsConst(candidatos)) {
            if (contemTodas(c.nomeDobrado, ps)) {
                ref = c.ref;
                break;
            }
        }
        if (ref == 0) {
            novos << ClienteNovo{nome, Utility::formatPhoneNumber(l.telefone), 0};
            ref = -novos.size();
            candidatos.append(Candidato{ref, dobrar(nome)});
        } else if (ref > 0) {
            existentes.insert(ref);
        }
        clienteDaLinha[i] = ref;
    }

    // The addresses the customers found already have: a file imported
    // twice adds none.
    QSet<QString> enderecos;
    auto chave = [](int cliente, int logNu, const QString &numero) {
        return QStringLiteral("%1|%2|%3").arg(cliente).arg(logNu).arg(numero);
    };
    {
        const QList<int> ids = existentes.values();
        for (int inicio = 0; inicio < ids.size(); inicio += kLote) {
            const int k = qMin(kLote, ids.size() - inicio);
            q.prepare(QStringLiteral("select id_cliente, log_nu_sequencial, numero from endereco where id_cliente in (%1)")
                          .arg(valores(k, QStringLiteral("?"))));
            for (int j = inicio; j < inicio + k; ++j)
                q.addBindValue(ids.at(j));
            if (!QueryUtility::exec(q))
                return erroBanco("enderecos", q);
            while (q.next())
                enderecos.insert(chave(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()));
        }
    }

    // Each line's street: exactly one street of the city must have every
    // word; a name found twice or not at all leaves the line for the operator
    // (its customer stays, to get an address by hand).
    const IndiceRuas indice(ruas);
    QHash<QString, int> ruaDoTexto;
    QVector<EnderecoNovo> enderecosNovos;
    QVector<bool> rejeitada(n, false);
    for (int i = 0; i < n; ++i) {
        if (i % 1000 == 0 && m_cancelar)
            return cancelado();
        const LinhaImportacao &l = m_linhas.at(i);
        const int ref = clienteDaLinha.at(i);
        if (ref == 0) {
            rejeitada[i] = true;
            continue;
        }
        const QStringList ps = palavras(l.rua);
        const QString palavrasRua = ps.join(QLatin1Char(' '));
        auto achada = ruaDoTexto.constFind(palavrasRua);
        if (achada == ruaDoTexto.constEnd())
            achada = ruaDoTexto.insert(palavrasRua, indice.unica(ps));
        const int rua = achada.value();
        if (rua < 0) {
            rejeitada[i] = true;
            continue;
        }
        QString numero = l.numero;
        if (numero.size() > kNumeroMax) {
            m_resultado.cortes << cortado(l.linha, QStringLiteral("número"), kNumeroMax, numero);
            numero.truncate(numero.at(kNumeroMax - 1).isHighSurrogate() ? kNumeroMax - 1 : kNumeroMax);
        }
        const QString k = chave(ref, ruas.at(rua).logNu, numero);
        if (enderecos.contains(k))
            continue;
        enderecos.insert(k);
        enderecosNovos << EnderecoNovo{ref, rua, numero};
    }

    int total = novos.size() + enderecosNovos.size();
    int feito = 0;
    emit etapa(QStringLiteral("Gravando clientes..."));
    emit progresso(0, total);

    // The customers, many to a statement when their ids can be told.
    const int porComando = consecutivos ? kLote : 1;
    for (int inicio = 0; inicio < novos.size(); inicio += porComando) {
        if (m_cancelar)
            return cancelado();
        const int k = qMin(porComando, novos.size() - inicio);
        QSqlQuery insere(db);
        insere.prepare(QStringLiteral("insert into cliente (nome, fone, celular, email, obscliente, rg, cpf, nasc, cadastro)"
                                      " values ")
                       + valores(k, QStringLiteral("(?, ?, ?, '', '', '', '', 0, ?)")));
        for (int j = inicio; j < inicio + k; ++j) {
            insere.addBindValue(texto(novos.at(j).nome));
            insere.addBindValue(texto(novos.at(j).fone));
            insere.addBindValue(texto(novos.at(j).fone));
            insere.addBindValue(m_agora);
        }
        if (!QueryUtility::exec(insere))
            return erroBanco("cliente", insere);
        const qint64 primeiro = insere.lastInsertId().toLongLong();
        if (primeiro <= 0 || insere.numRowsAffected() != k)
            return falhou(QStringLiteral("Erro na gravação de dados: o banco não informou o código dos clientes."));
        for (int j = 0; j < k; ++j)
            novos[inicio + j].id = int(primeiro + j * passo);
        feito += k;
        emit progresso(feito, total);
    }

    // The search's fragments of the new customers, as the insert trigger
    // makes them (busca_cliente_indexar), written in the index's order: the
    // rows go into the index as one sweep instead of pages read at random.
    {
        emit etapa(QStringLiteral("Preparando a busca de clientes..."));
        QVector<Fragmento> fragmentos = fragmentosDe(novos);
        total += fragmentos.size();
        emit progresso(feito, total);
        constexpr int kPorComando = 1000;
        QSqlQuery insere(db);
        int preparado = 0;
        for (int inicio = 0; inicio < fragmentos.size(); inicio += kPorComando) {
            if (m_cancelar)
                return cancelado();
            const int k = qMin(kPorComando, fragmentos.size() - inicio);
            if (k != preparado) {
                insere.prepare(QStringLiteral("insert ignore into busca_cliente (id_cliente, fragmento) values ")
                               + valores(k, QStringLiteral("(?, ?)")));
                preparado = k;
            }
            for (int j = 0; j < k; ++j) {
                insere.bindValue(2 * j, fragmentos.at(inicio + j).id);
                insere.bindValue(2 * j + 1, fragmentos.at(inicio + j).texto);
            }
            if (!QueryUtility::exec(insere))
                return erroBanco("busca_cliente", insere);
            feito += k;
            emit progresso(feito, total);
        }
    }
    emit etapa(QStringLiteral("Gravando endereços..."));

    auto idDe = [&novos](int ref) { return ref > 0 ? ref : novos.at(-ref - 1).id; };
    for (int inicio = 0; inicio < enderecosNovos.size(); inicio += kLote) {
        if (m_cancelar)
            return cancelado();
        const int k = qMin(kLote, enderecosNovos.size() - inicio);
        QSqlQuery insere(db);
        insere.prepare(QStringLiteral("insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado,"
                                      " bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, ativo) values ")
                       + valores(k, QStringLiteral("(?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, 0, '', 1)")));
        for (int j = inicio; j < inicio + k; ++j) {
            const EnderecoNovo &e = enderecosNovos.at(j);
            const Rua &r = ruas.at(e.rua);
            insere.addBindValue(idDe(e.cliente));
            insere.addBindValue(texto(r.nome));
            insere.addBindValue(texto(e.numero));
            insere.addBindValue(texto(r.bairro));
            insere.addBindValue(texto(r.cep));
            insere.addBindValue(texto(m_cidade));
            insere.addBindValue(texto(m_estado));
            insere.addBindValue(r.baiNu);
            insere.addBindValue(r.logNu);
        }
        if (!QueryUtility::exec(insere))
            return erroBanco("endereco", insere);
        // The count shown to the operator is the count written.
        if (insere.numRowsAffected() != k)
            return falhou(QStringLiteral("Erro na gravação de dados: o banco gravou %1 de %2 endereços.")
                              .arg(insere.numRowsAffected())
                              .arg(k));
        feito += k;
        emit progresso(feito, total);
    }

    if (m_cancelar)
        return cancelado();
    if (!transacao.commit())
        return falhou(QStringLiteral("Erro na gravação de dados:\n%1").arg(db.lastError().text()));
    m_resultado.fim = ResultadoImportacao::Fim::Gravado;
    m_resultado.clientesNovos = novos.size();
    m_resultado.enderecosNovos = enderecosNovos.size();
    for (int i = 0; i < n; ++i) {
        if (rejeitada.at(i))
            m_resultado.rejeitadas << i;
    }
    return true;
}
