// The list of the shop database's changes, in the order they apply; the
// runner beside it (schemaupgrade.cpp) applies those not recorded yet.
#include "app/schemaupgrade.h"

#include "app/advancedfilter.h"
#include "app/tabelascep.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool columnExists(const QString &table, const QString &column)
{
    QSqlQuery q(SchemaUpgrade::connection());
    q.prepare(QStringLiteral("select 1 from information_schema.columns where table_schema=database() "
                             "and table_name=:t and column_name=:c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    return q.exec() && q.next();
}

int columnLength(const QString &table, const QString &column)
{
    QSqlQuery q(SchemaUpgrade::connection());
    q.prepare(QStringLiteral("select character_maximum_length from information_schema.columns "
                             "where table_schema=database() and table_name=:t and column_name=:c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The states of Brazil that the table lacks, by abbreviation: checked row by
// row, so a table without a key (as a loaded base may be) gets no twin.
QString estadosQueFaltam(const QString &tabela, const QString &sigla, const QString &nome)
{
    static const char *const kEstados[][2] = {
        {"AC", "Acre"},
        {"AL", "Alagoas"},
        {"AM", "Amazonas"},
        {"AP", "Amapá"},
        {"BA", "Bahia"},
        {"CE", "Ceará"},
        {"DF", "Distrito Federal"},
        {"ES", "Espírito Santo"},
        {"GO", "Goiás"},
        {"MA", "Maranhão"},
        {"MG", "Minas Gerais"},
        {"MS", "Mato Grosso do Sul"},
        {"MT", "Mato Grosso"},
        {"PA", "Pará"},
        {"PB", "Paraíba"},
        {"PE", "Pernambuco"},
        {"PI", "Piauí"},
        {"PR", "Paraná"},
        {"RJ", "Rio de Janeiro"},
        {"RN", "Rio Grande do Norte"},
        {"RO", "Rondônia"},
        {"RR", "Roraima"},
        {"RS", "Rio Grande do Sul"},
        {"SC", "Santa Catarina"},
        {"SE", "Sergipe"},
        {"SP", "São Paulo"},
        {"TO", "Tocantins"},
    };
    QStringList linhas;
    for (const auto &e : kEstados)
        linhas << QStringLiteral("SELECT '%1' AS sg, '%2' AS nome").arg(QLatin1String(e[0]), QString::fromUtf8(e[1]));
    return QStringLiteral("INSERT INTO %1 (%2, %3) SELECT e.sg, e.nome FROM (%4) e"
                          " WHERE NOT EXISTS (SELECT 1 FROM %1 t WHERE t.%2 = e.sg)")
        .arg(tabela, sigla, nome, linhas.join(QStringLiteral(" UNION ALL ")));
}

// The menu search reads one row per menu entry holding every column its
// filters and its order need (busca_cardapio), instead of joining the menu,
// price, item, category, size and group rows of each entry it passes. A row
// is there exactly when the joins of the entry succeed, and holds their
// values: the columns are made by the same select, so they keep their types
// and collations, and a pattern or an order gives the same answer on the
// copy as on the tables.
const char kMenuRowColumns[] = "id_cardapio, id_menu, id_preco, id_item, id_tipo, id_tamanho, codigo, nome, descricao,"
                               " categoria, tamanho, barras, ativo, diasemana";

QString menuRowSelect(const QString &where)
{
    return QStringLiteral(
               "SELECT cardapio.id_cardapio, cardapio.id_menu, cardapio.id_preco, preco.id_item, item.id_tipo,"
               " preco.id_tamanho, preco.id AS codigo, item.item_nome AS nome, item.item_descricao AS descricao,"
               " tipo.tipo AS categoria, tamanho.tamanho AS tamanho, preco.cbarraspreco AS barras,"
               " preco.ativo AS ativo, preco.diasemana AS diasemana"
               " FROM cardapio INNER JOIN preco ON cardapio.id_preco = preco.id_preco"
               " INNER JOIN item ON preco.id_item = item.id_item"
               " INNER JOIN tipo ON item.id_tipo = tipo.id_tipo"
               " INNER JOIN tamanho ON preco.id_tamanho = tamanho.id_tamanho"
               " INNER JOIN menu ON cardapio.id_menu = menu.id_menu")
        + where;
}

// One table whose rows take part in the entries, its key and the columns the
// entries take from it.
struct MenuRowSource {
    const char *table;
    const char *key;
    QStringList numbers; // compared as they are
    QStringList texts;   // compared byte for byte: a change of case counts
};

QVector<SchemaUpgrade::Migration> menuRowMigrations()
{
    const QVector<MenuRowSource> sources = {
        {"cardapio", "id_cardapio", {"id_menu", "id_preco"}, {}},
        {"preco", "id_preco", {"id_item", "id_tamanho", "ativo", "diasemana"}, {"id", "cbarraspreco"}},
        {"item", "id_item", {"id_tipo"}, {"item_nome", "item_descricao"}},
        {"tipo", "id_tipo", {}, {"tipo"}},
        {"tamanho", "id_tamanho", {}, {"tamanho"}},
        {"menu", "id_menu", {}, {}},
    };
    QVector<SchemaUpgrade::Migration> out;
    int numero = SchemaUpgrade::kMenuEntriesFirst;
    out << SchemaUpgrade::Migration(
        numero++, QStringLiteral("CREATE TABLE IF NOT EXISTS busca_cardapio ( PRIMARY KEY (id_cardapio),"
                                 " KEY busca_cardapio_codigo (codigo, nome, categoria, id_cardapio, descricao, tamanho,"
                                 " barras, ativo, diasemana),"
                                 " KEY busca_cardapio_grupo (id_menu, codigo, nome, categoria, id_cardapio, descricao,"
                                 " tamanho, barras, ativo, diasemana),"
                                 " KEY id_preco (id_preco), KEY id_item (id_item), KEY id_tipo (id_tipo),"
                                 " KEY id_tamanho (id_tamanho) ) ENGINE=InnoDB ")
                      + menuRowSelect(QStringLiteral(" WHERE 1 = 0")));
    QStringList triggers;
    for (const MenuRowSource &s : sources) {
        const QString table = QLatin1String(s.table);
        const QString key = QLatin1String(s.key);
        const QString rebuild = QStringLiteral(" REPLACE INTO busca_cardapio (%1) %2;")
                                    .arg(QLatin1String(kMenuRowColumns),
                                         menuRowSelect(QStringLiteral(" WHERE %1.%2 = NEW.%2").arg(table, key)));
        const QString drop = QStringLiteral(" DELETE FROM busca_cardapio WHERE %1 = OLD.%1;").arg(key);
        QStringList same{QStringLiteral("OLD.%1 <=> NEW.%1").arg(key)};
        for (const QString &c : s.numbers)
            same << QStringLiteral("OLD.%1 <=> NEW.%1").arg(c);
        for (const QString &c : s.texts)
            same << QStringLiteral("binary OLD.%1 <=> binary NEW.%1").arg(c);
        const QString name = QStringLiteral("busca_cardapio_%1_").arg(table);
        triggers << name + QLatin1String("ai") << name + QLatin1String("au") << name + QLatin1String("ad");
        out << SchemaUpgrade::Migration(numero++, QStringLiteral("CREATE TRIGGER %1ai AFTER INSERT ON %2 FOR EACH ROW BEGIN%3 END")
                                                      .arg(name, table, rebuild));
        out << SchemaUpgrade::Migration(numero++, QStringLiteral("CREATE TRIGGER %1au AFTER UPDATE ON %2 FOR EACH ROW BEGIN"
                                                                 " IF NOT (%3) THEN%4%5 END IF; END")
                                                      .arg(name, table, same.join(QStringLiteral(" AND ")), drop, rebuild));
        out << SchemaUpgrade::Migration(numero++, QStringLiteral("CREATE TRIGGER %1ad AFTER DELETE ON %2 FOR EACH ROW BEGIN%3 END")
                                                      .arg(name, table, drop));
    }
    // The entries already there. It refuses to run (and so is tried again at
    // the next start) until every trigger is in place: rows made without them
    // would go stale unseen.
    QStringList quoted;
    for (const QString &t : qAsConst(triggers))
        quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
    out << SchemaUpgrade::Migration(
        numero++, QStringLiteral("CREATE PROCEDURE busca_cardapio_reindexar()"
                                 " BEGIN"
                                 " IF (SELECT count(*) FROM information_schema.triggers WHERE trigger_schema = database()"
                                 " AND trigger_name IN (%1)) < %2 THEN"
                                 " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Faltam os gatilhos da busca do cardápio';"
                                 " END IF;"
                                 " DELETE FROM busca_cardapio;"
                                 " INSERT INTO busca_cardapio (%3) %4;"
                                 " END")
                      .arg(quoted.join(QStringLiteral(", ")))
                      .arg(triggers.size())
                      .arg(QLatin1String(kMenuRowColumns), menuRowSelect(QString())));
    Q_ASSERT(numero == SchemaUpgrade::kMenuEntriesLast);
    out << SchemaUpgrade::Migration(numero, QStringLiteral("CALL busca_cardapio_reindexar()"));
    return out;
}

// Amounts of money that older shop databases keep in FLOAT columns: single
// precision holds about seven digits, so a month's sum of order totals
// carries the rounding of every order in it. Quantities, weights, rates and
// percentages in the same tables keep their types.
//
// The street list's valor is the street's fee or, where the fee goes by
// distance, its distance in km: it keeps the metres of a measured street
// (a float has a third decimal of its own below 16.384). A receipt line's
// custo is the supplier's unit price, which the document gives past the
// centavo (a napkin at 0,0125): it keeps four decimals, as the receipt's
// quantities do.
const char *const kMoneyColumns[][3] = {
    {"caixa", "valor_abertura", "decimal(12,2)"},
    {"cart", "preco", "decimal(12,2)"},
    {"condominio", "valor", "decimal(12,2)"},
    {"condominio", "extra", "decimal(12,2)"},
    {"contasapagar", "valor", "decimal(12,2)"},
    {"diariaentregador", "diaria", "decimal(12,2)"},
    {"entrada", "custo", "decimal(14,4)"},
    {"entrega", "valor", "decimal(12,2)"},
    {"entrega", "extra", "decimal(12,2)"},
    {"entrega_ruas", "valor", "decimal(12,3)"},
    {"entrega_ruas", "extra", "decimal(12,2)"},
    {"extracondo", "extra", "decimal(12,2)"},
    {"faixakm", "preco", "decimal(12,2)"},
    {"fechamentocaixa", "abertura", "decimal(12,2)"},
    {"fechamentocaixa", "total_cartao", "decimal(12,2)"},
    {"fechamentocaixa", "venda_cartao", "decimal(12,2)"},
    {"fechamentocaixa", "total_dinheiro", "decimal(12,2)"},
    {"fechamentocaixa", "venda_dinheiro", "decimal(12,2)"},
    {"formapagto", "valor", "decimal(12,2)"},
    {"formapagto", "troco", "decimal(12,2)"},
    {"loja", "taxaextra_condo", "decimal(12,2)"},
    {"pagtoentregador", "valor", "decimal(12,2)"},
    {"parcelamento", "parcela", "decimal(12,2)"},
    {"pedido", "desconto", "decimal(12,2)"},
    {"pedido", "entrega", "decimal(12,2)"},
    {"pedido", "total", "decimal(12,2)"},
    {"pedido", "troco", "decimal(12,2)"},
    {"pedido", "servico", "decimal(12,2)"},
    {"pedido_detalhe", "preco", "decimal(12,2)"},
    {"preco", "preco", "decimal(12,2)"},
    {"preco", "custo", "decimal(12,2)"},
    {"relatorio_ingredientes", "preco", "decimal(12,2)"},
    {"relatorio_itens", "preco", "decimal(12,2)"},
    {"transferencia", "valor", "decimal(12,2)"},
    {"transferencia", "total", "decimal(12,2)"},
    {"vale", "valor", "decimal(12,2)"},
};

// One ALTER TABLE per table, with all of its money columns: the orders and
// their lines are the biggest tables of a shop, and each ALTER copies the
// table once. Each column keeps its nullability and its default. MariaDB
// rounds the float's exact value to the nearest centavo on the way (a stored
// 11,10 is 11.1000004, and 33,30 less 11,10 twice kept as a float is
// 11.0999985: both read 11.10), and every amount below R$ 131.072 that a
// float holds is within half a centavo of the amount written, so every stored
// value comes back as written. Only tables with a column still FLOAT
// or DOUBLE are altered: a run cut short goes on with the tables left at the
// next start, and a database whose columns are DECIMAL already is not
// touched.
QVector<SchemaUpgrade::Migration> moneyColumnMigrations()
{
    QStringList pairs;
    for (const auto &c : kMoneyColumns)
        pairs << QStringLiteral("SELECT '%1' AS tabela, '%2' AS coluna, '%3' AS tipo")
                     .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]));
    const QString procedure = QStringLiteral(
        "CREATE PROCEDURE valores_em_decimal()"
        " BEGIN"
        " DECLARE fim int DEFAULT 0;"
        " DECLARE v_tabela varchar(64);"
        " DECLARE v_colunas text;"
        " DECLARE tabelas CURSOR FOR"
        " SELECT c.table_name, GROUP_CONCAT(CONCAT(' MODIFY `', c.column_name, '` ', m.tipo,"
        " IF(c.is_nullable = 'NO', ' NOT NULL', ''),"
        " CASE WHEN c.column_default IS NULL OR c.column_default = 'NULL'"
        " THEN IF(c.is_nullable = 'NO', '', ' DEFAULT NULL')"
        " WHEN c.column_default REGEXP '^-?[0-9]+(\\.[0-9]+)?$' THEN CONCAT(' DEFAULT ', c.column_default)"
        " ELSE ' DEFAULT 0' END)"
        " ORDER BY c.ordinal_position SEPARATOR ',')"
        " FROM information_schema.columns c INNER JOIN (%1) m"
        " ON c.table_name = m.tabela AND c.column_name = m.coluna"
        " WHERE c.table_schema = database()"
        " AND (SELECT count(*) FROM information_schema.columns f WHERE f.table_schema = database()"
        " AND f.table_name = c.table_name AND f.data_type IN ('float', 'double')"
        " AND (f.table_name, f.column_name) IN (SELECT tabela, coluna FROM (%1) p)) > 0"
        " GROUP BY c.table_name ORDER BY c.table_name;"
        " DECLARE CONTINUE HANDLER FOR NOT FOUND SET fim = 1;"
        " CREATE TEMPORARY TABLE IF NOT EXISTS valores_em_decimal_fila (tabela varchar(64) NOT NULL, colunas text NOT NULL);"
        " DELETE FROM valores_em_decimal_fila;"
        " OPEN tabelas;"
        " ler: LOOP"
        " FETCH tabelas INTO v_tabela, v_colunas;"
        " IF fim THEN LEAVE ler; END IF;"
        " INSERT INTO valores_em_decimal_fila VALUES (v_tabela, v_colunas);"
        " END LOOP;"
        " CLOSE tabelas;"
        " SET fim = 0;"
        " BEGIN"
        " DECLARE fila CURSOR FOR SELECT tabela, colunas FROM valores_em_decimal_fila ORDER BY tabela;"
        " DECLARE CONTINUE HANDLER FOR NOT FOUND SET fim = 1;"
        " OPEN fila;"
        " alterar: LOOP"
        " FETCH fila INTO v_tabela, v_colunas;"
        " IF fim THEN LEAVE alterar; END IF;"
        " SET @valores_em_decimal = CONCAT('ALTER TABLE `', v_tabela, '`', v_colunas);"
        " PREPARE alteracao FROM @valores_em_decimal;"
        " EXECUTE alteracao;"
        " DEALLOCATE PREPARE alteracao;"
        " END LOOP;"
        " CLOSE fila;"
        " END;"
        " DROP TEMPORARY TABLE valores_em_decimal_fila;"
        " END")
                                  .arg(pairs.join(QStringLiteral(" UNION ALL ")));
    return {SchemaUpgrade::Migration(SchemaUpgrade::kMoneyColumnsFirst, procedure),
            SchemaUpgrade::Migration(SchemaUpgrade::kMoneyColumnsLast, QStringLiteral("CALL valores_em_decimal()"))};
}

QVector<SchemaUpgrade::Migration> buildMigrations()
{
    QVector<SchemaUpgrade::Migration> list = {
        {1, QStringLiteral("ALTER TABLE cliente add rg varchar(15) default null")},
        {2, QStringLiteral("ALTER TABLE cliente add cpf varchar(15) default null")},
        {3, QStringLiteral("ALTER TABLE preco add variavel int default 0")},
        {4, QStringLiteral("ALTER TABLE pedido add cpf varchar(15) default ' '")},
        {5, QStringLiteral("ALTER TABLE sat_config add hostname varchar(25) default ' '")},
        {6, QStringLiteral("ALTER TABLE preco MODIFY COLUMN id varchar(6) NULL ")},
        {7, QStringLiteral("ALTER TABLE diariaentregador MODIFY id_diariaentregador int(11) NOT NULL AUTO_INCREMENT")},
        {8, QStringLiteral("ALTER TABLE pagtoentregador MODIFY id_pagtoentregador int(11) NOT NULL AUTO_INCREMENT")},
        {9, QStringLiteral("ALTER TABLE cart modify obs text NULL ")},
        {10, QStringLiteral("ALTER TABLE pedido_detalhe modify obs text NULL ")},
        {11, QStringLiteral("ALTER TABLE cart modify qde float ")},
        {12, QStringLiteral("ALTER TABLE `atualizacao` MODIFY `id_atualizacao` int(11) NOT NULL AUTO_INCREMENT")},
        {13, QStringLiteral("ALTER TABLE `ifood` MODIFY `id_ifood` int(11) NOT NULL AUTO_INCREMENT;")},
        {14, QStringLiteral("ALTER TABLE pedido modify obsfinal text NULL")},
        {15, QStringLiteral("ALTER TABLE ifood add nome varchar(50) default NULL")},
        {16, QStringLiteral("ALTER TABLE ifood add round_mode int default 0")},
        {17, QStringLiteral("ALTER TABLE ifood add taxa int default 0")},
        {18, QStringLiteral("CREATE TABLE IF NOT EXISTS `perc_venda` ( `id_percvenda` int(11) NOT NULL, `nomefaixa` varchar(50) NOT NULL, `percentual` float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {19, QStringLiteral("ALTER TABLE `perc_venda` ADD PRIMARY KEY (`id_percvenda`);")},
        {20, QStringLiteral("ALTER TABLE `perc_venda` MODIFY `id_percvenda` int(11) NOT NULL AUTO_INCREMENT;")},
        {21, QStringLiteral("CREATE TABLE IF NOT EXISTS `entrada` ( `id_entrada` int(11) NOT NULL, `cean` varchar(13) DEFAULT NULL, `descricao` varchar(250) DEFAULT NULL, `custo` float DEFAULT NULL, `qtde` int(11) DEFAULT NULL, `data` int(11) DEFAULT NULL, `entrada` int(11) DEFAULT '0', `notafiscal` int(11) NOT NULL DEFAULT '0', `ncm` varchar(15) DEFAULT NULL, `cfop` varchar(10) DEFAULT NULL, `csosn` int(11) DEFAULT NULL, `orig` int(11) DEFAULT NULL, `piscst` int(11) DEFAULT NULL, `pisvaliq` int(11) DEFAULT NULL, `pisperc` int(11) DEFAULT NULL, `cofinscst` int(11) DEFAULT NULL, `cofinsvaliq` int(11) DEFAULT NULL, `cofinsperc` int(11) DEFAULT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {22, QStringLiteral("ALTER TABLE `entrada` ADD PRIMARY KEY (`id_entrada`);")},
        {23, QStringLiteral("ALTER TABLE `entrada` MODIFY `id_entrada` int(11) NOT NULL AUTO_INCREMENT;")},
        {24, QStringLiteral("ALTER TABLE `entrada` add `qtde_ins` int(11) default 0;")},
        {25, QStringLiteral("ALTER TABLE item add cean varchar(15) default NULL")},
        {26, QStringLiteral("ALTER TABLE preco add custo float default 0")},
        {27, QStringLiteral("CREATE TABLE IF NOT EXISTS `parcelamento` ( `id_parcela` int(11) NOT NULL, `id_cliente` int(11) NOT NULL, `id_pedido` int(11) NOT NULL, `numparcela` int(11) NOT NULL, `parcela` float NOT NULL, `data` int(11) NOT NULL, `pago` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {28, QStringLiteral("ALTER TABLE `parcelamento` ADD PRIMARY KEY (`id_parcela`), ADD KEY `id_pedido` (`id_pedido`), ADD KEY `id_cliente` (`id_cliente`);")},
        {29, QStringLiteral("ALTER TABLE `parcelamento` MODIFY `id_parcela` int(11) NOT NULL AUTO_INCREMENT;")},
        {30, QStringLiteral("ALTER TABLE `parcelamento` ADD CONSTRAINT `parcelamento_ibfk_2` FOREIGN KEY (`id_pedido`) REFERENCES `pedido` (`id_pedido`) ON DELETE CASCADE ON UPDATE CASCADE,ADD CONSTRAINT `parcelamento_ibfk_1` FOREIGN KEY (`id_cliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {31, QStringLiteral("ALTER TABLE preco CHANGE id id varchar(30) null")},
        {32, QStringLiteral("ALTER TABLE entrada add qtde_ins int  default 0")},
        {33, QStringLiteral("ALTER TABLE entrada modify cean varchar(30)")},
        {34, QStringLiteral("ALTER TABLE item modify cean varchar(30)")},
        {35, QStringLiteral("ALTER TABLE cliente modify rg varchar(15)")},
        {36, QStringLiteral("ALTER TABLE cliente add nasc int default 0")},
        {37, QStringLiteral("ALTER TABLE item add cbarras varchar(30) default null")},
        {38, QStringLiteral("ALTER TABLE parcelamento add modopagto int default 0")},
        {39, QStringLiteral("ALTER TABLE cart add desconto int default 0")},
        {40, QStringLiteral("ALTER TABLE parcelamento add id_caixa int default 0")},
        {41, QStringLiteral("ALTER TABLE formapagto add id_caixa int default 0")},
        {42, QStringLiteral("ALTER TABLE formapagto add data int default 0")},
        {43, QStringLiteral("ALTER TABLE preco add cbarraspreco varchar(30) default null")},
        {44, QStringLiteral("CREATE TABLE IF NOT EXISTS `vale` ( `id_vale` int(11) NOT NULL, `id_usuario` int(11) NOT NULL, `id_caixa` int(11) NOT NULL, `data` int(11) NOT NULL, `valor` float(10,2) NOT NULL, `modo` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {45, QStringLiteral("ALTER TABLE `vale` ADD PRIMARY KEY (`id_vale`);")},
        {46, QStringLiteral("ALTER TABLE `vale` MODIFY `id_vale` int(11) NOT NULL AUTO_INCREMENT;")},
        {47, QStringLiteral("ALTER TABLE pedido_detalhe add id_usuario int default 0")},
        {48, QStringLiteral("ALTER TABLE preco add preco_online decimal(10,2)")},
        {49, QStringLiteral("CREATE TABLE IF NOT EXISTS `retirada` ( `id_retirada` int(11) NOT NULL, `id_user` int(11) NOT NULL, `valor` decimal(10,2) NOT NULL, `data` int(11) NOT NULL, `modo` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {50, QStringLiteral("ALTER TABLE `retirada` ADD PRIMARY KEY (`id_retirada`);")},
        {51, QStringLiteral("ALTER TABLE `retirada` MODIFY `id_retirada` int(11) NOT NULL AUTO_INCREMENT;")},
        {52, QStringLiteral("ALTER TABLE contasapagar add semanal int default 0")},
        {53, QStringLiteral("ALTER TABLE contasapagar add mensal int default 0")},
        {54, QStringLiteral("CREATE TABLE IF NOT EXISTS `calendario` ( `id_cal` int(11) NOT NULL, `id_conta` int(11) NOT NULL, `datacal` int(11) NOT NULL, `valor` decimal(10,2) NOT NULL, `pago` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {55, QStringLiteral("ALTER TABLE `calendario` ADD PRIMARY KEY (`id_cal`), ADD KEY `id_conta` (`id_conta`)")},
        {56, QStringLiteral("ALTER TABLE `calendario` MODIFY `id_cal` int(11) NOT NULL AUTO_INCREMENT")},
        {57, QStringLiteral("ALTER TABLE `calendario` ADD CONSTRAINT `calendario_ibfk_1` FOREIGN KEY (`id_conta`) REFERENCES `contasapagar` (`id_conta`) ON DELETE CASCADE ON UPDATE CASCADE")},
        {58, QStringLiteral("ALTER TABLE retirada add descricao varchar(50) default null")},
        {59, QStringLiteral("CREATE TABLE IF NOT EXISTS `salario` ( `id_salario` int(11) NOT NULL, `id_user` int(11) NOT NULL, `salario` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {60, QStringLiteral("ALTER TABLE `salario` ADD PRIMARY KEY (`id_salario`), ADD KEY `id_user` (`id_user`);")},
        {61, QStringLiteral("ALTER TABLE `salario` MODIFY `id_salario` int(11) NOT NULL AUTO_INCREMENT;")},
        {62, QStringLiteral("ALTER TABLE `salario` ADD CONSTRAINT `salario_ibfk_1` FOREIGN KEY (`id_user`) REFERENCES `usuario` (`id_usuario`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {63, QStringLiteral("ALTER TABLE bandeira_cartaocredito add taxa decimal(10,2) default 0")},
        {64, QStringLiteral("CREATE TABLE `moxaro` ( `id_moxaro` int(11) NOT NULL, `mx_user` varchar(50) CHARACTER SET utf8 NOT NULL, `mx_pass` varchar(50) CHARACTER SET utf8 NOT NULL, `token` varchar(200) CHARACTER SET utf8 NOT NULL, `ativo` int(11) NOT NULL, `hostname` varchar(50) CHARACTER SET utf8 NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {65, QStringLiteral("ALTER TABLE `moxaro` ADD PRIMARY KEY (`id_moxaro`);")},
        {66, QStringLiteral("ALTER TABLE `moxaro` MODIFY `id_moxaro` int(11) NOT NULL AUTO_INCREMENT, AUTO_INCREMENT=2;")},
        {67, QStringLiteral("ALTER TABLE fechamentocaixa add hor_abertura int default 0")},
        {68, QStringLiteral("CREATE TABLE `auditoria` ( `id_auditoria` int(11) NOT NULL, `hostname` varchar(50) DEFAULT NULL, `hora` varchar(50) DEFAULT NULL, `descricao` varchar(255) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {69, QStringLiteral("ALTER TABLE `auditoria` ADD PRIMARY KEY (`id_auditoria`);")},
        {70, QStringLiteral("ALTER TABLE `auditoria` MODIFY `id_auditoria` int(11) NOT NULL AUTO_INCREMENT;")},
        {71, QStringLiteral("ALTER TABLE pedido add voucher decimal(10,2) default 0")},
        {72, QStringLiteral("ALTER TABLE pedido add target varchar(30) default null")},
        {73, QStringLiteral("ALTER TABLE pedido add ifoodvalor decimal(10,2) default 0")},
        {74, QStringLiteral("ALTER TABLE pedido add merchantvalor decimal(10,2) default 0")},
        {75, QStringLiteral("ALTER TABLE entrega add valorred decimal(10,2) default 0")},
        {76, QStringLiteral("ALTER TABLE entrega_ruas add valorred decimal(10,2) default 0")},
        {77, QStringLiteral("ALTER TABLE preco add promocao decimal(10,2) default 0")},
        {78, QStringLiteral("ALTER TABLE preco add promoligado int(11) default 0")},
        {79, QStringLiteral("CREATE TABLE `cupom` ( `idCupom` int(11) NOT NULL, `tag` varchar(150) NOT NULL, `modoPag` int(11) NOT NULL, `diaSemana` int(11) NOT NULL, `modo` int(11) NOT NULL, `minValor` decimal(10,0) NOT NULL, `quantCupom` int(11) NOT NULL, `validade` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {80, QStringLiteral("ALTER TABLE `cupom` ADD PRIMARY KEY (`idCupom`);")},
        {81, QStringLiteral("ALTER TABLE `cupom` MODIFY `idCupom` int(11) NOT NULL AUTO_INCREMENT;")},
        {82, QStringLiteral("ALTER TABLE `pedido` add `oldstatus` int(11) default 0;")},
        {83, QStringLiteral("CREATE TABLE `adiantamento` ( `id_adianta` int(11) NOT NULL, `id_mesa` int(11) NOT NULL, `nome` varchar(100) NOT NULL, `valor` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {84, QStringLiteral("ALTER TABLE `adiantamento` ADD PRIMARY KEY (`id_adianta`), ADD KEY `id_mesa` (`id_mesa`);")},
        {85, QStringLiteral("ALTER TABLE `adiantamento` MODIFY `id_adianta` int(11) NOT NULL AUTO_INCREMENT;")},
        {86, QStringLiteral("ALTER TABLE `adiantamento` ADD CONSTRAINT `adiantamento_ibfk_1` FOREIGN KEY (`id_mesa`) REFERENCES `mesa` (`id_mesa`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {87, QStringLiteral("ALTER TABLE `menu` add `inicio` bigint default 1483236000;")},
        {88, QStringLiteral("ALTER TABLE `menu` add `final` bigint default 2556154799;")},
        {89, QStringLiteral("ALTER TABLE `menu` add `diasemana` bigint default 127;")},
        {90, QStringLiteral("CREATE TABLE `promocao` ( `idPromocao` int(11) NOT NULL, `idPreco` int(11) NOT NULL, `tipoPromo` int(11) NOT NULL DEFAULT '1', `nItens` int(11) NOT NULL DEFAULT '0', `startDate` int(11) NOT NULL, `endDate` int(11) NOT NULL, `diaSemana` int(11) NOT NULL, `preco` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {91, QStringLiteral("ALTER TABLE `promocao` ADD PRIMARY KEY (`idPromocao`), ADD KEY `idPreco` (`idPreco`);")},
        {92, QStringLiteral("ALTER TABLE `promocao` MODIFY `idPromocao` int(11) NOT NULL AUTO_INCREMENT;")},
        {93, QStringLiteral("ALTER TABLE `promocao` ADD CONSTRAINT `promocao_ibfk_1` FOREIGN KEY (`idPreco`) REFERENCES `preco` (`id_preco`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {94, QStringLiteral("ALTER TABLE preco add diasemana int(11) default 127")},
        {95, QStringLiteral("CREATE TABLE `bloqueados` ( `idBloqueados` int(11) NOT NULL, `idCliente` int(11) NOT NULL, `data` int(11) NOT NULL, `motivo` varchar(255) NOT NULL, `usuario` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {96, QStringLiteral("ALTER TABLE `bloqueados` ADD PRIMARY KEY (`idBloqueados`), ADD KEY `idCliente` (`idCliente`);")},
        {97, QStringLiteral("ALTER TABLE `bloqueados` MODIFY `idBloqueados` int(11) NOT NULL AUTO_INCREMENT;")},
        {98, QStringLiteral("CREATE TABLE `voucher` ( `idVoucher` int(11) NOT NULL, `idCliente` int(11) NOT NULL, `data` varchar(15) NOT NULL, `uso` varchar(15) NOT NULL, `valor` decimal(10,2) NOT NULL, `usuario` int(11) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {99, QStringLiteral("ALTER TABLE `voucher` ADD PRIMARY KEY (`idVoucher`), ADD KEY `idCliente` (`idCliente`);")},
        {100, QStringLiteral("ALTER TABLE `voucher` MODIFY `idVoucher` int(11) NOT NULL AUTO_INCREMENT;")},
        {101, QStringLiteral("CREATE TABLE `faixakm` ( `idFaixakm` int(11) NOT NULL, `km` float(10,2) NOT NULL, `preco` float(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {102, QStringLiteral("ALTER TABLE `faixakm` ADD PRIMARY KEY (`idFaixakm`);")},
        {103, QStringLiteral("ALTER TABLE `faixakm` MODIFY `idFaixakm` int(11) NOT NULL AUTO_INCREMENT;")},
        {104, QStringLiteral("CREATE TABLE `extracondo` ( `id_extracondo` int(11) NOT NULL, `bai_nu_sequencial` int(11) NOT NULL, `extra` float(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {105, QStringLiteral("ALTER TABLE `extracondo` ADD PRIMARY KEY (`id_extracondo`);")},
        {106, QStringLiteral("ALTER TABLE `extracondo` MODIFY `id_extracondo` int(11) NOT NULL AUTO_INCREMENT;")},
        {107, QStringLiteral("ALTER TABLE mesa add block int  default 0")},
        {108, QStringLiteral("ALTER TABLE mesa add taxaservico int default 0")},
        {109, QStringLiteral("CREATE TABLE `servidores` ( `idServer` int(11) NOT NULL, `hostname` varchar(50) NOT NULL, `ip` varchar(50) NOT NULL, `porta` varchar(10) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {110, QStringLiteral("ALTER TABLE `servidores` ADD PRIMARY KEY (`idServer`);")},
        {111, QStringLiteral("ALTER TABLE `servidores` MODIFY `idServer` int(11) NOT NULL AUTO_INCREMENT;")},
        {112, QStringLiteral("CREATE TABLE `feriado` ( `idFeriado` int(11) NOT NULL, `data` varchar(10) NOT NULL, `descricao` varchar(20) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {113, QStringLiteral("ALTER TABLE `feriado` ADD PRIMARY KEY (`idFeriado`);")},
        {114, QStringLiteral("ALTER TABLE `feriado` MODIFY `idFeriado` int(11) NOT NULL AUTO_INCREMENT;")},
        {115, QStringLiteral("CREATE TABLE `itemdespesa` ( `idItem` int(11) NOT NULL, `descricao` varchar(100) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {116, QStringLiteral("ALTER TABLE `itemdespesa` ADD PRIMARY KEY (`idItem`);")},
        {117, QStringLiteral("ALTER TABLE `itemdespesa` MODIFY `idItem` int(11) NOT NULL AUTO_INCREMENT;")},
        {118, QStringLiteral("CREATE TABLE `despesas` ( `idDespesa` int(11) NOT NULL, `idItem` int(11) NOT NULL, `quant` decimal(10,2) NOT NULL DEFAULT '0.00', `valor` decimal(10,2) NOT NULL, `data` varchar(8) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {119, QStringLiteral("ALTER TABLE `despesas` ADD PRIMARY KEY (`idDespesa`), ADD KEY `idItem` (`idItem`);")},
        {120, QStringLiteral("ALTER TABLE `despesas` MODIFY `idDespesa` int(11) NOT NULL AUTO_INCREMENT;")},
        {121, QStringLiteral("ALTER TABLE `despesas` ADD CONSTRAINT `despesas_ibfk_1` FOREIGN KEY (`idItem`) REFERENCES `itemdespesa` (`idItem`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {122, QStringLiteral("CREATE TABLE `judicial` ( `idJudicial` int(11) NOT NULL, `idCliente` int(11) NOT NULL, `data` bigint(20) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {123, QStringLiteral("ALTER TABLE `judicial` ADD PRIMARY KEY (`idJudicial`), ADD KEY `idCliente` (`idCliente`);")},
        {124, QStringLiteral("ALTER TABLE `judicial` MODIFY `idJudicial` int(11) NOT NULL AUTO_INCREMENT, AUTO_INCREMENT=10;")},
        {125, QStringLiteral("ALTER TABLE `judicial` ADD CONSTRAINT `judicial_ibfk_1` FOREIGN KEY (`idCliente`) REFERENCES `cliente` (`id_cliente`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {126, QStringLiteral("ALTER TABLE `entrega_ruas` ADD tipo_log varchar(50) default ' '")},
        {127, QStringLiteral("ALTER TABLE `entrega_ruas` ADD log_no varchar(255) default ' '")},
        {128, QStringLiteral("ALTER TABLE `entrega_ruas` ADD log_nome varchar(255) default ' '")},
        {129, QStringLiteral("ALTER TABLE `entrega_ruas` ADD id_bairro int default 0")},
        {130, QStringLiteral("ALTER TABLE `entrega_ruas` ADD bairro varchar(100) default ' '")},
        {131, QStringLiteral("ALTER TABLE `entrega_ruas` ADD cidade varchar(100) default ' '")},
        {132, QStringLiteral("ALTER TABLE `contasapagar` CHANGE semanal periodo int")},
        {133, QStringLiteral("ALTER TABLE `contasapagar` DROP COLUMN mensal")},
        {134, QStringLiteral("ALTER TABLE `contasapagar` ADD modopagto int default 0")},
        {135, QStringLiteral("ALTER TABLE `ifood` modify client_secret varchar(255)")},
        {136, QStringLiteral("ALTER TABLE `ifood` modify client_id varchar(255)")},
        {137, QStringLiteral("ALTER TABLE `config` modify valor varchar(255)")},
        {138, QStringLiteral("ALTER TABLE `pedido` add dadosUser text")},
        {139, QStringLiteral("CREATE TABLE `defmesa` ( `idDefMesa` int(11) NOT NULL, `numero` int(11) NOT NULL, `nummesa` varchar(100) NOT NULL, `apelido` varchar(100) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {140, QStringLiteral("ALTER TABLE `defmesa` ADD PRIMARY KEY (`idDefMesa`);")},
        {141, QStringLiteral("ALTER TABLE `defmesa` MODIFY `idDefMesa` int(11) NOT NULL AUTO_INCREMENT;")},
        {142, QStringLiteral("ALTER TABLE `entrega_ruas` ADD id_cidade int default 0")},
        {143, QStringLiteral("ALTER TABLE `entrega_ruas` ADD uf varchar(2) default ' '")},
        {144, QStringLiteral("ALTER TABLE `loja` ADD coord varchar(255) default ' '")},
        {145, QStringLiteral("ALTER TABLE `endereco` ADD coord varchar(255) default ' '")},
        {146, QStringLiteral("ALTER TABLE endereco add km float default -1")},
        {147, QStringLiteral("ALTER TABLE despesas add dia date default '21-01-01'")},
        {148, QStringLiteral("ALTER TABLE pedido MODIFY correlationid varchar(200)")},
        {149, QStringLiteral("ALTER TABLE `preco` add uuid varchar(200) default '-'")},
        {150, QStringLiteral("ALTER TABLE `tamanho` add codpdv varchar(100) default ''")},
        {151, QStringLiteral("ALTER TABLE `ifood` add authCode varchar(255) default ''")},
        {152, QStringLiteral("ALTER TABLE `ifood` add authCodeVerifier varchar(255) default ''")},
        {153, QStringLiteral("ALTER TABLE `ifood` add COLUMN token text not null")},
        {154, QStringLiteral("ALTER TABLE `ifood` add tk_expire datetime default '2021-01-01 00:00:00'")},
        {155, QStringLiteral("ALTER TABLE `ifood` add COLUMN rftoken text not null")},
        {156, QStringLiteral("ALTER TABLE `ifood` add rftk_expire datetime default '2021-01-01 00:00:00'")},
        {157, QStringLiteral("UPDATE `bandeira_cartaocredito` SET `codigo`='PIX' WHERE nomebandeira='PIX'")},
        {158, QStringLiteral("CREATE TABLE `alteracao` ( `idAlteracao` int(11) NOT NULL, `userCaixa` varchar(100) NOT NULL, `userEntrada` varchar(100) NOT NULL, `quantOrg` int(11) NOT NULL, `quantFinal` int(11) NOT NULL, `saldo` int(11) NOT NULL, `idPreco` int(11) NOT NULL, `item` varchar(255) NOT NULL, `precoUnit` decimal(10,2) NOT NULL, `valorAlt` decimal(10,2) NOT NULL, `dataHora` datetime NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {159, QStringLiteral("ALTER TABLE `alteracao` ADD PRIMARY KEY (`idAlteracao`),ADD KEY `idPreco` (`idPreco`);")},
        {160, QStringLiteral("ALTER TABLE `alteracao` MODIFY `idAlteracao` int(11) NOT NULL AUTO_INCREMENT, AUTO_INCREMENT=5;")},
        {161, QStringLiteral("ALTER TABLE `alteracao` ADD CONSTRAINT `alteracao_ibfk_1` FOREIGN KEY (`idPreco`) REFERENCES `preco` (`id_preco`) ON DELETE CASCADE ON UPDATE CASCADE;")},
        {162, QStringLiteral("ALTER TABLE `fechamentocaixa` ADD aprovado int default 0")},
        {163, QStringLiteral("update `fechamentocaixa` set aprovado=1 where id_fechacaixa>0")},
        {164, QStringLiteral("CREATE TABLE `contaspagas` ( `idPagas` int(11) NOT NULL, `data` date NOT NULL, `observacao` varchar(255) NOT NULL, `valor` decimal(10,2) NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=utf8")},
        {165, QStringLiteral("ALTER TABLE `contaspagas` ADD PRIMARY KEY (`idPagas`);")},
        {166, QStringLiteral("ALTER TABLE `contaspagas` MODIFY `idPagas` int(11) NOT NULL AUTO_INCREMENT;")},
        {167, QStringLiteral("ALTER TABLE `loja` add valcouvert varchar(255) default ''")},
        {168, QStringLiteral("ALTER TABLE `loja` ADD ligacouvert int default 0;")},
        {169, QStringLiteral("ALTER TABLE `pedido` ADD couvert decimal(10,2) default 0;")},
        {170, QStringLiteral("ALTER TABLE `mesa` ADD couvert int default 0;")},
        {171, QStringLiteral("CREATE TABLE `ifood_lojas` ( `id_ifoodlojas` int(11) NOT NULL, `name` varchar(255) NOT NULL, `corporateName` varchar(255) NOT NULL, `id` varchar(255) NOT NULL, `ativa` int(11) NOT NULL DEFAULT '1' ) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
        {172, QStringLiteral("ALTER TABLE `ifood_lojas` ADD PRIMARY KEY (`id_ifoodlojas`);")},
        {173, QStringLiteral("ALTER TABLE `ifood_lojas` MODIFY `id_ifoodlojas` int(11) NOT NULL AUTO_INCREMENT;")},
        {174, QStringLiteral("ALTER TABLE preco add preco_moxaro decimal(10,2)")},
        {175, QStringLiteral("ALTER TABLE preco add flag_moxaro int default 0")},
        // Indexes for the statements that run all day on a big database.
        {176, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_horario (horario)")},
        {177, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_status_horario (status, horario)")},
        {178, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_correlationid (correlationid)")},
        {179, QStringLiteral("ALTER TABLE cart ADD KEY idx_cart_usuario_hostname (id_usuario, hostname)")},
        {180, QStringLiteral("ALTER TABLE impressoras ADD KEY idx_impressoras_hostname (hostname)")},
        {181, QStringLiteral("ALTER TABLE fila_impressao ADD KEY idx_fila_impressao_prt (id_prt)")},
        // Salted password hashes are longer than the old MD5 text.
        {182, QStringLiteral("ALTER TABLE usuario MODIFY password varchar(255) DEFAULT ''")},
        // The dispatch time is written as "hh:mm" text; an int column kept only the hour.
        {183, QStringLiteral("ALTER TABLE pedido MODIFY horario_entrega varchar(20) DEFAULT ''")},
        // A table name saved without its alias must not be refused by a strict server.
        {184, QStringLiteral("ALTER TABLE defmesa ALTER apelido SET DEFAULT ''")},
        // Every table screen and every sale to a table finds the order of an
        // occupation by id_mesa.
        {185, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_mesa (id_mesa)")},
        // Rows of one cart item share this key; a row written alone carries its
        // own id, so two items put in within the same second stay apart.
        {186, QStringLiteral("ALTER TABLE cart ADD chave_item int default 0")},
        // A coupon's value keeps its cents (12.40 was stored as 12).
        {190, QStringLiteral("ALTER TABLE cupom MODIFY minValor decimal(10,2) NOT NULL")},
        // Weighed items are sold by the gram: an order line keeps the fraction
        // exactly (0.35 kg stays 0.35).
        {200, QStringLiteral("ALTER TABLE pedido_detalhe MODIFY qtde decimal(10,3) DEFAULT 0")},
        // The menu search runs at each pause of the typing over every price
        // row. Walking the prices in code order lets it stop at the shown
        // limit when the text is common...
        {250, QStringLiteral("ALTER TABLE preco ADD KEY idx_preco_codigo (id)")},
        // ...and, for rarer texts, a table of every word ending (suffix) of an
        // item's name and description and of a price's code and barcode finds
        // the few candidates: a fragment typed anywhere in a word is the start
        // of one of them, so `fragmento like 'abc%'` on the key finds it. Only
        // the first 20 characters are kept; longer words are cut alike. The
        // search still checks each candidate with its own patterns.
        {251, QStringLiteral("CREATE TABLE IF NOT EXISTS busca_item ( id_item int(11) NOT NULL, fragmento varchar(20) NOT NULL,"
                             " PRIMARY KEY (fragmento, id_item), KEY id_item (id_item) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {252, QStringLiteral("CREATE TABLE IF NOT EXISTS busca_preco ( id_preco int(11) NOT NULL, fragmento varchar(20) NOT NULL,"
                             " PRIMARY KEY (fragmento, id_preco), KEY id_preco (id_preco) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // Words are what lies between blanks, as the search splits the typed text.
        {253, QStringLiteral("CREATE PROCEDURE busca_item_indexar(IN p_id int, IN p_texto text)"
                             " BEGIN"
                             " DECLARE i int DEFAULT 1;"
                             " DECLARE n int DEFAULT coalesce(char_length(p_texto), 0);"
                             " DELETE FROM busca_item WHERE id_item = p_id;"
                             " WHILE i <= n DO"
                             " IF substring(p_texto, i, 1) <> ' ' THEN"
                             " INSERT IGNORE INTO busca_item (id_item, fragmento)"
                             " VALUES (p_id, left(substring_index(substring(p_texto, i), ' ', 1), 20));"
                             " END IF;"
                             " SET i = i + 1;"
                             " END WHILE;"
                             " END")},
        {254, QStringLiteral("CREATE PROCEDURE busca_preco_indexar(IN p_id int, IN p_texto text)"
                             " BEGIN"
                             " DECLARE i int DEFAULT 1;"
                             " DECLARE n int DEFAULT coalesce(char_length(p_texto), 0);"
                             " DELETE FROM busca_preco WHERE id_preco = p_id;"
                             " WHILE i <= n DO"
                             " IF substring(p_texto, i, 1) <> ' ' THEN"
                             " INSERT IGNORE INTO busca_preco (id_preco, fragmento)"
                             " VALUES (p_id, left(substring_index(substring(p_texto, i), ' ', 1), 20));"
                             " END IF;"
                             " SET i = i + 1;"
                             " END WHILE;"
                             " END")},
        // Every writer of items and prices (screens, imports, other
        // programs on the same database) keeps the fragments right.
        {255, QStringLiteral("CREATE TRIGGER busca_item_ai AFTER INSERT ON item FOR EACH ROW"
                             " CALL busca_item_indexar(NEW.id_item, concat_ws(' ', NEW.item_nome, NEW.item_descricao))")},
        {256, QStringLiteral("CREATE TRIGGER busca_item_au AFTER UPDATE ON item FOR EACH ROW"
                             " BEGIN"
                             " IF NOT (OLD.id_item <=> NEW.id_item AND binary OLD.item_nome <=> binary NEW.item_nome"
                             " AND binary OLD.item_descricao <=> binary NEW.item_descricao) THEN"
                             " DELETE FROM busca_item WHERE id_item = OLD.id_item;"
                             " CALL busca_item_indexar(NEW.id_item, concat_ws(' ', NEW.item_nome, NEW.item_descricao));"
                             " END IF;"
                             " END")},
        {257, QStringLiteral("CREATE TRIGGER busca_item_ad AFTER DELETE ON item FOR EACH ROW"
                             " DELETE FROM busca_item WHERE id_item = OLD.id_item")},
        {258, QStringLiteral("CREATE TRIGGER busca_preco_ai AFTER INSERT ON preco FOR EACH ROW"
                             " CALL busca_preco_indexar(NEW.id_preco, concat_ws(' ', NEW.id, NEW.cbarraspreco))")},
        {259, QStringLiteral("CREATE TRIGGER busca_preco_au AFTER UPDATE ON preco FOR EACH ROW"
                             " BEGIN"
                             " IF NOT (OLD.id_preco <=> NEW.id_preco AND binary OLD.id <=> binary NEW.id"
                             " AND binary OLD.cbarraspreco <=> binary NEW.cbarraspreco) THEN"
                             " DELETE FROM busca_preco WHERE id_preco = OLD.id_preco;"
                             " CALL busca_preco_indexar(NEW.id_preco, concat_ws(' ', NEW.id, NEW.cbarraspreco));"
                             " END IF;"
                             " END")},
        {260, QStringLiteral("CREATE TRIGGER busca_preco_ad AFTER DELETE ON preco FOR EACH ROW"
                             " DELETE FROM busca_preco WHERE id_preco = OLD.id_preco")},
        // Builds the fragments of the rows already there. It refuses to run
        // (and so is tried again at the next start) until every trigger is in
        // place: fragments built without them would go stale unseen.
        {261, QStringLiteral("CREATE PROCEDURE busca_reindexar()"
                             " BEGIN"
                             " DECLARE fim int DEFAULT 0;"
                             " DECLARE v_id int;"
                             " DECLARE v_texto text;"
                             " DECLARE itens CURSOR FOR SELECT id_item, concat_ws(' ', item_nome, item_descricao) FROM item;"
                             " DECLARE precos CURSOR FOR SELECT id_preco, concat_ws(' ', id, cbarraspreco) FROM preco;"
                             " DECLARE CONTINUE HANDLER FOR NOT FOUND SET fim = 1;"
                             " IF (SELECT count(*) FROM information_schema.triggers WHERE trigger_schema = database()"
                             " AND trigger_name IN ('busca_item_ai', 'busca_item_au', 'busca_item_ad',"
                             " 'busca_preco_ai', 'busca_preco_au', 'busca_preco_ad')) < 6 THEN"
                             " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Faltam os gatilhos da busca do cardápio';"
                             " END IF;"
                             " DELETE FROM busca_item;"
                             " DELETE FROM busca_preco;"
                             " OPEN itens;"
                             " ler_itens: LOOP"
                             " FETCH itens INTO v_id, v_texto;"
                             " IF fim THEN LEAVE ler_itens; END IF;"
                             " CALL busca_item_indexar(v_id, v_texto);"
                             " END LOOP;"
                             " CLOSE itens;"
                             " SET fim = 0;"
                             " OPEN precos;"
                             " ler_precos: LOOP"
                             " FETCH precos INTO v_id, v_texto;"
                             " IF fim THEN LEAVE ler_precos; END IF;"
                             " CALL busca_preco_indexar(v_id, v_texto);"
                             " END LOOP;"
                             " CLOSE precos;"
                             " END")},
        {262, QStringLiteral("CALL busca_reindexar()")},
        // Every iFood order id once: the order store checks it inside its
        // transaction, so a repeated event cannot store an order twice.
        {500, QStringLiteral("CREATE TABLE IF NOT EXISTS `ifood_pedido` ( `correlationid` varchar(200) NOT NULL,"
                             " `id_pedido` int(11) NOT NULL DEFAULT 0, PRIMARY KEY (`correlationid`),"
                             " KEY `id_pedido` (`id_pedido`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // The orders stored so far, the oldest of any that came in twice.
        {501, QStringLiteral("INSERT IGNORE INTO ifood_pedido (correlationid, id_pedido) SELECT correlationid,"
                             " MIN(id_pedido) FROM pedido WHERE user_entrada='IFOOD' AND correlationid IS NOT NULL"
                             " AND correlationid<>'' GROUP BY correlationid")},
        // The password of the POS API is stored scrambled, which makes it longer.
        {502, QStringLiteral("ALTER TABLE `ifood` MODIFY `password` varchar(255) DEFAULT NULL")},
        // The batch stock consumption marks each order line it has taken.
        // Lines stored before the mark arrived count as taken (the column
        // comes with 1); new lines start at 0; then the lines newer than the
        // last consumption counted by time are given back to the batch.
        {520, QStringLiteral("ALTER TABLE pedido_detalhe ADD consumido tinyint(1) NOT NULL DEFAULT 1")},
        {521, QStringLiteral("ALTER TABLE pedido_detalhe ALTER consumido SET DEFAULT 0")},
        {522, QStringLiteral("UPDATE pedido_detalhe SET consumido=0 WHERE hora > COALESCE((SELECT horaitem FROM "
                             "relatorio_itens ORDER BY id_controleitens DESC LIMIT 1), -1)")},
        {523, QStringLiteral("ALTER TABLE pedido_detalhe ADD KEY consumido (consumido)")},
        // Room for the scrambled service password.
        {524, QStringLiteral("ALTER TABLE moxaro MODIFY mx_pass varchar(200) CHARACTER SET utf8 NOT NULL")},
        // A shift's sales and counted totals are running sums that can pass
        // R$ 100.000, where a float column no longer holds the centavos.
        {440, QStringLiteral("ALTER TABLE fechamentocaixa MODIFY total_cartao decimal(12,2) DEFAULT 0,"
                             " MODIFY venda_cartao decimal(12,2) DEFAULT 0, MODIFY total_dinheiro decimal(12,2) DEFAULT 0,"
                             " MODIFY venda_dinheiro decimal(12,2) DEFAULT 0")},
        // Who approved a signed shift, and when.
        {441, QStringLiteral("ALTER TABLE fechamentocaixa ADD id_aprovador int default 0")},
        {442, QStringLiteral("ALTER TABLE fechamentocaixa ADD hor_aprovacao int default 0")},
        // A shift's running sums kept to the centavo: a float column holds
        // about seven digits, so totals past R$ 100.000 would lose cents
        // (every stored amount is rounded to its cents on the way).
        {340, QStringLiteral("ALTER TABLE fechamentocaixa MODIFY abertura decimal(12,2) DEFAULT 0,"
                             " MODIFY total_cartao decimal(12,2) DEFAULT 0, MODIFY venda_cartao decimal(12,2) DEFAULT 0,"
                             " MODIFY total_dinheiro decimal(12,2) DEFAULT 0, MODIFY venda_dinheiro decimal(12,2) DEFAULT 0")},
        // The SAT session number of each workstation: a device refuses a
        // number it saw in its last sessions, so the numbers count up.
        {480, QStringLiteral("CREATE TABLE IF NOT EXISTS sat_sessao (hostname varchar(64) NOT NULL, "
                             "numero int(11) NOT NULL DEFAULT 0, PRIMARY KEY (hostname)) "
                             "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // The months whose coupon package went to the accountant: a month is
        // recorded only once its e-mail was accepted, and a workstation holds
        // a month (enviado 0) while it sends it, so two never send one month.
        {481, QStringLiteral("CREATE TABLE IF NOT EXISTS sat_envio_mensal (mes char(7) NOT NULL, "
                             "hostname varchar(64) NOT NULL DEFAULT '', inicio bigint NOT NULL DEFAULT 0, "
                             "enviado tinyint NOT NULL DEFAULT 0, PRIMARY KEY (mes)) "
                             "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // Goods are received by the kilo and the litre: a receipt line keeps
        // its fraction (0.500 stayed 0).
        {470, QStringLiteral("ALTER TABLE entrada MODIFY qtde decimal(14,4) DEFAULT NULL")},
        {471, QStringLiteral("ALTER TABLE entrada MODIFY qtde_ins decimal(14,4) DEFAULT 0")},
        // The access key of the supplier's document, so that reading it a
        // second time is noticed.
        {472, QStringLiteral("ALTER TABLE entrada ADD chave varchar(50) DEFAULT ''")},
        {473, QStringLiteral("ALTER TABLE entrada ADD KEY idx_entrada_chave (chave)")},
        // The supplier's code of a product has a column of its own: item.cean
        // holds the printing sectors, and a code written there sent the item
        // to random kitchen printers and in or out of the fiscal coupon.
        {474, QStringLiteral("ALTER TABLE item ADD cod_fornecedor varchar(30) DEFAULT ''")},
        // One stock row per entry. Of duplicate rows the oldest is kept: it is
        // the one that goods receipt kept up to date.
        {475, QStringLiteral("DELETE e FROM estoque e JOIN estoque k ON k.id_preco = e.id_preco"
                             " AND k.id_estoque < e.id_estoque")},
        {476, QStringLiteral("ALTER TABLE estoque ADD UNIQUE KEY uq_estoque_preco (id_preco)")},
        // A recipe names each quantity record once; a repeated line made the
        // batch consumption subtract the ingredient twice.
        {477, QStringLiteral("DELETE r FROM relacaoconsumiveis r JOIN relacaoconsumiveis k"
                             " ON k.id_preco = r.id_preco AND k.id_quantingr = r.id_quantingr"
                             " AND k.id_relconsumiveis < r.id_relconsumiveis")},
        {478, QStringLiteral("ALTER TABLE relacaoconsumiveis ADD UNIQUE KEY uq_relacao_preco_quant (id_preco, id_quantingr)")},
        // A courier's payments of a period are looked up, and locked, by the
        // courier: without the index a payment would lock every payment row.
        {415, QStringLiteral("ALTER TABLE pagtoentregador ADD KEY idx_pagtoentregador_entregador (id_entregador, horario)")},
        // Before a condominium or one of its streets goes, the addresses on
        // its streets are counted.
        {416, QStringLiteral("ALTER TABLE endereco ADD KEY idx_endereco_ruacondo (id_ruacondo)")},
        // A condominium address keeps the condominium's name as its building,
        // and condominium names are up to 150 characters long.
        {420, QStringLiteral("ALTER TABLE endereco MODIFY bloco varchar(150) DEFAULT ''")},
        // The order lists filter a period by status bits: with the status
        // in the time index, the rows of the period that do not match are
        // passed over in the index.
        {300, QStringLiteral("ALTER TABLE pedido DROP KEY idx_pedido_horario, ADD KEY idx_pedido_horario (horario, status)")},
        // The sales analysis reads payments by their time, and the never-sold
        // and twelve-month lists read the consumption history by price row.
        {530, QStringLiteral("ALTER TABLE formapagto ADD KEY idx_formapagto_data (data)")},
        {531, QStringLiteral("ALTER TABLE relatorio_itens ADD KEY idx_relatorio_itens_preco (id_preco, horaitem)")},
        // Waiter payouts share the table with courier payments; the waiter
        // payout counts its own rows whatever the payee's role is later.
        // Rows already there are taken as waiter payouts when their payee
        // is a waiter now.
        {443, QStringLiteral("ALTER TABLE pagtoentregador ADD garcom int default 0")},
        {444, QStringLiteral("UPDATE pagtoentregador INNER JOIN usuario ON usuario.id_usuario=pagtoentregador.id_entregador"
                             " SET pagtoentregador.garcom=1 WHERE usuario.tipo=64")},
        {445, QStringLiteral("ALTER TABLE pagtoentregador ADD KEY idx_pagtoentregador_horario (horario)")},
        // The day of the month a monthly bill comes due on, so that a bill of
        // the 31st moved to the 28th of February is due on the 31st again in
        // March (0: the day of its due date).
        {446, QStringLiteral("ALTER TABLE contasapagar ADD dia_vencimento int default 0")},
        // A shop database has its shop record from the start, with what the
        // shop-settings form shows before its first save: without it the
        // receipts counted 0 copies and nothing but the drawer pulse printed.
        {350, QStringLiteral("INSERT INTO loja (nome, config, hora_abertura, qte_mesas, imprimecupom, numvias,"
                             " taxaextra_condo, taxa_servico, coord, valcouvert, ligacouvert)"
                             " SELECT '', 0, '00:00', 0, 0, 1, 0, 0, '', '', 0 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM loja)")},
        // Lines sold by weight are corrected by the gram: the change record
        // keeps the quantities as they were typed.
        {550, QStringLiteral("ALTER TABLE alteracao MODIFY quantOrg decimal(10,3) NOT NULL,"
                             " MODIFY quantFinal decimal(10,3) NOT NULL, MODIFY saldo decimal(10,3) NOT NULL")},
        // The customer search runs at each pause of the typing over every
        // customer. As for the menu, a table of fragments finds the few
        // candidates of a text typed as one word: every word ending of the
        // name (compared as the search compares names) and every ending of
        // the two telephones, whose text is searched whole. Only the first 20
        // characters are kept; the search checks each candidate with its own
        // patterns.
        {590, QStringLiteral("CREATE TABLE IF NOT EXISTS busca_cliente ( id_cliente int(11) NOT NULL,"
                             " fragmento varchar(20) CHARACTER SET utf8mb4 COLLATE " GESTAO_TEXT_SEARCH_COLLATION " NOT NULL,"
                             " PRIMARY KEY (fragmento, id_cliente), KEY id_cliente (id_cliente) )"
                             " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        {591, QStringLiteral("CREATE PROCEDURE busca_cliente_indexar(IN p_id int, IN p_nome text, IN p_fone text,"
                             " IN p_celular text)"
                             " BEGIN"
                             " DECLARE i int DEFAULT 1;"
                             " DECLARE n int DEFAULT coalesce(char_length(p_nome), 0);"
                             " DELETE FROM busca_cliente WHERE id_cliente = p_id;"
                             " WHILE i <= n DO"
                             " IF substring(p_nome, i, 1) <> ' ' THEN"
                             " INSERT IGNORE INTO busca_cliente (id_cliente, fragmento)"
                             " VALUES (p_id, left(substring_index(substring(p_nome, i), ' ', 1), 20));"
                             " END IF;"
                             " SET i = i + 1;"
                             " END WHILE;"
                             " SET i = 1;"
                             " SET n = coalesce(char_length(p_fone), 0);"
                             " WHILE i <= n DO"
                             " INSERT IGNORE INTO busca_cliente (id_cliente, fragmento) VALUES (p_id, left(substring(p_fone, i), 20));"
                             " SET i = i + 1;"
                             " END WHILE;"
                             " SET i = 1;"
                             " SET n = coalesce(char_length(p_celular), 0);"
                             " WHILE i <= n DO"
                             " INSERT IGNORE INTO busca_cliente (id_cliente, fragmento)"
                             " VALUES (p_id, left(substring(p_celular, i), 20));"
                             " SET i = i + 1;"
                             " END WHILE;"
                             " END")},
        // Every writer of customers (screens, the import, other programs on
        // the same database) keeps the fragments right.
        {592, QStringLiteral("CREATE TRIGGER busca_cliente_ai AFTER INSERT ON cliente FOR EACH ROW"
                             " CALL busca_cliente_indexar(NEW.id_cliente, NEW.nome, NEW.fone, NEW.celular)")},
        {593, QStringLiteral("CREATE TRIGGER busca_cliente_au AFTER UPDATE ON cliente FOR EACH ROW"
                             " BEGIN"
                             " IF NOT (OLD.id_cliente <=> NEW.id_cliente AND binary OLD.nome <=> binary NEW.nome"
                             " AND binary OLD.fone <=> binary NEW.fone AND binary OLD.celular <=> binary NEW.celular) THEN"
                             " DELETE FROM busca_cliente WHERE id_cliente = OLD.id_cliente;"
                             " CALL busca_cliente_indexar(NEW.id_cliente, NEW.nome, NEW.fone, NEW.celular);"
                             " END IF;"
                             " END")},
        {594, QStringLiteral("CREATE TRIGGER busca_cliente_ad AFTER DELETE ON cliente FOR EACH ROW"
                             " DELETE FROM busca_cliente WHERE id_cliente = OLD.id_cliente")},
        // The customers already there, in one statement over every position
        // of the texts (the same fragments the procedure above makes);
        // refused, and tried again at the next start, until every trigger is
        // in place.
        {595, QStringLiteral("CREATE PROCEDURE busca_cliente_reindexar()"
                             " BEGIN"
                             " IF (SELECT count(*) FROM information_schema.triggers WHERE trigger_schema = database()"
                             " AND trigger_name IN ('busca_cliente_ai', 'busca_cliente_au', 'busca_cliente_ad')) < 3 THEN"
                             " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Faltam os gatilhos da busca de clientes';"
                             " END IF;"
                             " DELETE FROM busca_cliente;"
                             " INSERT IGNORE INTO busca_cliente (id_cliente, fragmento)"
                             " WITH RECURSIVE pos (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM pos WHERE i < 255)"
                             " SELECT c.id_cliente, left(substring_index(substring(c.nome, pos.i), ' ', 1), 20)"
                             " FROM cliente c INNER JOIN pos ON pos.i <= char_length(c.nome)"
                             " WHERE substring(c.nome, pos.i, 1) <> ' '"
                             " UNION ALL SELECT c.id_cliente, left(substring(c.fone, pos.i), 20)"
                             " FROM cliente c INNER JOIN pos ON pos.i <= char_length(c.fone)"
                             " UNION ALL SELECT c.id_cliente, left(substring(c.celular, pos.i), 20)"
                             " FROM cliente c INNER JOIN pos ON pos.i <= char_length(c.celular);"
                             " END")},
        {596, QStringLiteral("CALL busca_cliente_reindexar()")},
        // Every call to the SAT for an order's coupon, pending until the device's answer is known.
        {700, QStringLiteral("CREATE TABLE IF NOT EXISTS sat_tentativa (id_tentativa int(11) NOT NULL AUTO_INCREMENT, "
                             "pedido int(11) NOT NULL, hostname varchar(64) NOT NULL, sessao int(11) NOT NULL, "
                             "estado int(11) NOT NULL DEFAULT 0, inicio int(11) NOT NULL DEFAULT 0, "
                             "nomearquivo varchar(100) DEFAULT '', PRIMARY KEY (id_tentativa), "
                             "KEY pedido_estado (pedido, estado)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // The CF-e payment-method codes the layout added after the first table.
        {720, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Boleto Bancário', 15 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=15)")},
        {721, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Depósito Bancário', 16 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=16)")},
        {722, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Pagamento Instantâneo (PIX)', 17 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=17)")},
        {723, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Transferência bancária, Carteira Digital', 18 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=18)")},
        {724, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Programa de fidelidade, Cashback, Crédito Virtual', 19 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=19)")},
        {725, QStringLiteral("INSERT INTO sat_codmodopag (descricao, codigo) SELECT 'Sem pagamento', 90 FROM DUAL"
                             " WHERE NOT EXISTS (SELECT 1 FROM sat_codmodopag WHERE codigo=90)")},
        // Statuses for the web shop wait here until the broker has handed them to a queue.
        {760, QStringLiteral("CREATE TABLE IF NOT EXISTS mensagem_broker ( id bigint NOT NULL AUTO_INCREMENT,"
                             " mensagem varchar(255) CHARACTER SET utf8mb4 NOT NULL,"
                             " criado datetime NOT NULL DEFAULT current_timestamp(),"
                             " tentativas int NOT NULL DEFAULT 0, ultimo_erro varchar(255) DEFAULT '',"
                             " PRIMARY KEY (id) ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")},
        // The customer import writes the search fragments of its customers itself (780-781).
        {780, QStringLiteral("DROP TRIGGER IF EXISTS busca_cliente_ai")},
        // The insert trigger would index 100,000 imported customers statement
        // by statement, for minutes; a session that writes many customers at
        // once says so (@gestao_busca_cliente_lote) and writes their
        // fragments in the index's order, every other writer as before.
        {781, QStringLiteral("CREATE TRIGGER busca_cliente_ai AFTER INSERT ON cliente FOR EACH ROW"
                             " BEGIN"
                             " IF @gestao_busca_cliente_lote IS NULL THEN"
                             " CALL busca_cliente_indexar(NEW.id_cliente, NEW.nome, NEW.fone, NEW.celular);"
                             " END IF;"
                             " END")},
    };
    list << menuRowMigrations();
    // A new shop takes cash at its first sale: the cash mode, as the payment-mode form stores it.
    list << SchemaUpgrade::Migration{840, QStringLiteral("INSERT INTO modo_pag (modo_pagamento, ordem, mask, ativo)"
                                                         " SELECT 'DINHEIRO', 1, 1, 1 FROM DUAL"
                                                         " WHERE NOT EXISTS (SELECT 1 FROM modo_pag)")};
    // Sales reports: the order lines a period's orders hold, read from one index.
    list << SchemaUpgrade::Migration(880, QStringLiteral("ALTER TABLE pedido_detalhe ADD KEY idx_detalhe_vendas "
                                                         "(id_pedido, id_cardapio, hora, qtde, preco, fracao)"));
    // Revenue reports: a period's payments by mode and card brand, read from one index.
    list << SchemaUpgrade::Migration(881, QStringLiteral("ALTER TABLE formapagto ADD KEY idx_formapagto_faturamento "
                                                         "(data, modopagto, id_bandeira, valor)"));
    // Ticket averages: a period's orders with their kind and value, read from one index.
    list << SchemaUpgrade::Migration(882, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_medias "
                                                         "(horario, id_endereco, id_mesa, total, desconto)"));

    // Money columns still FLOAT become DECIMAL(12,2), kept to the centavo.
    list << moneyColumnMigrations();
    // The PIS and COFINS per unit sold (vAliqProd of the CF-e) are reais to
    // the ten-thousandth: exact, as the coupon carries them. A float's 0,1
    // (0.100000001) becomes 0,1000; every value below R$ 1.024 that a float
    // holds keeps its four decimals.
    list << SchemaUpgrade::Migration(SchemaUpgrade::kValorPorUnidadeSat,
                                     QStringLiteral("ALTER TABLE sat_item MODIFY valiq_pis decimal(14,4) DEFAULT 0, "
                                                    "MODIFY valiq_cofins decimal(14,4) DEFAULT 0"));

    // Brazil's 27 states in both postcode layouts, for a shop that enters its
    // streets by hand (a database made before its base schema had them); a
    // state the shop's base has already keeps its row and name.
    list << SchemaUpgrade::Migration(960, estadosQueFaltam(QStringLiteral("log_faixa_uf"), QStringLiteral("ufe_sg"),
                                                           QStringLiteral("ufe_no")));
    list << SchemaUpgrade::Migration(961, estadosQueFaltam(QStringLiteral("cepbr_estado"), QStringLiteral("uf"),
                                                           QStringLiteral("estado")));

    // The payment mode a payment was taken in, beside its bit: two modes may
    // share a bit (a credit and a debit card), and the receipt and the
    // fiscal coupon name the one used. Older payments keep NULL and are
    // named by their bit.
    list << SchemaUpgrade::Migration(930, QStringLiteral("ALTER TABLE formapagto ADD COLUMN id_modopag int(11) "
                                                         "DEFAULT NULL"));

    // Every session a workstation hands its SAT, counted without wrapping:
    // a device keeps the answers of its last sessions only, and whether a
    // session is still among them is told by how many came after it.
    list << SchemaUpgrade::Migration(920, QStringLiteral("ALTER TABLE sat_sessao ADD COLUMN IF NOT EXISTS "
                                                         "contagem bigint NOT NULL DEFAULT 0"));
    // The count goes on from the numbers handed out so far (the session
    // number is the count, wrapped to 1-65535).
    list << SchemaUpgrade::Migration(921, QStringLiteral("UPDATE sat_sessao SET contagem=numero WHERE contagem=0"));
    // What a call to the SAT needs to be settled by itself later: its kind
    // (0 sale, 1 cancellation of the coupon in chave), the workstation's
    // session count when it was taken (NULL for calls made before it was
    // counted: those are never sent again by themselves), the printer of
    // its extract, the document sent, and the queries that found the device
    // busy or silent (when the next may be made, and whether the operator
    // was told that the device is still busy). estado 3: the device no
    // longer knows the session, and the operator must check.
    list << SchemaUpgrade::Migration(922, QStringLiteral(
                                              "ALTER TABLE sat_tentativa ADD COLUMN IF NOT EXISTS tipo int NOT NULL DEFAULT 0,"
                                              " ADD COLUMN IF NOT EXISTS ordem bigint DEFAULT NULL,"
                                              " ADD COLUMN IF NOT EXISTS chave varchar(100) NOT NULL DEFAULT '',"
                                              " ADD COLUMN IF NOT EXISTS impressora varchar(100) NOT NULL DEFAULT '',"
                                              " ADD COLUMN IF NOT EXISTS imprimir int NOT NULL DEFAULT 1,"
                                              " ADD COLUMN IF NOT EXISTS documento mediumtext,"
                                              " ADD COLUMN IF NOT EXISTS consultas int NOT NULL DEFAULT 0,"
                                              " ADD COLUMN IF NOT EXISTS proxima bigint NOT NULL DEFAULT 0,"
                                              " ADD COLUMN IF NOT EXISTS ocupado int NOT NULL DEFAULT 0"));
    // The workstation's unsettled calls, read on every tick.
    list << SchemaUpgrade::Migration(923, QStringLiteral("ALTER TABLE sat_tentativa ADD KEY IF NOT EXISTS "
                                                         "estado_host (estado, hostname)"));
    // A customer's order sum and newest orders, read from one index instead
    // of the whole order table.
    list << SchemaUpgrade::Migration(1000, QStringLiteral("ALTER TABLE pedido ADD KEY idx_pedido_cliente "
                                                          "(id_cliente, id_pedido, total, horario)"));
    // The item key of the cart rows of one item, taken in the same statement
    // that writes them. Above the cart's ids, which were the keys before.
    list << SchemaUpgrade::Migration(1001, QStringLiteral("CREATE SEQUENCE IF NOT EXISTS cart_item_chave START WITH "
                                                          "1000000000 MINVALUE 1000000000 MAXVALUE 2147483647 CYCLE"));
    // The sales screen's opening looks for items without a printing route
    // (their code empty or 1): by index, not by every entry of the menu.
    list << SchemaUpgrade::Migration(1002, QStringLiteral("ALTER TABLE item ADD KEY idx_item_cean (cean)"));
    // What went to the accountant with each month: a digest of the package's
    // coupon list and the last coupon record read for it (-1: not known, for
    // a month sent before these were kept), so that a month that changed
    // after it was sent goes again as a correction; how many corrections
    // went, and the workstation sending one.
    list << SchemaUpgrade::Migration(1100, QStringLiteral(
                                               "ALTER TABLE sat_envio_mensal"
                                               " ADD COLUMN IF NOT EXISTS resumo char(64) NOT NULL DEFAULT '',"
                                               " ADD COLUMN IF NOT EXISTS ate_venda bigint NOT NULL DEFAULT -1,"
                                               " ADD COLUMN IF NOT EXISTS correcoes int NOT NULL DEFAULT 0,"
                                               " ADD COLUMN IF NOT EXISTS correcao_host varchar(64) NOT NULL DEFAULT '',"
                                               " ADD COLUMN IF NOT EXISTS correcao_inicio bigint NOT NULL DEFAULT 0"));
    // Online orders refused at the door: one row per channel and order id,
    // with the reason for the operator and the document as it came; whether
    // the channel was told, and whether it cancelled the order on its side.
    list << SchemaUpgrade::Migration(
        1170, QStringLiteral("CREATE TABLE IF NOT EXISTS pedido_recusado ("
                             " id_recusado int(11) NOT NULL AUTO_INCREMENT,"
                             " canal varchar(10) NOT NULL,"
                             " id_externo varchar(200) NOT NULL,"
                             " motivo varchar(255) NOT NULL DEFAULT '',"
                             " conteudo mediumtext NULL,"
                             " horario int(11) NOT NULL DEFAULT 0,"
                             " ultimo int(11) NOT NULL DEFAULT 0,"
                             " avisado tinyint(1) NOT NULL DEFAULT 0,"
                             " cancelado tinyint(1) NOT NULL DEFAULT 0,"
                             " PRIMARY KEY (id_recusado),"
                             " UNIQUE KEY idx_recusado_pedido (canal, id_externo),"
                             " KEY idx_recusado_ultimo (ultimo)"
                             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    // The shop's settings marker: every change of a tag, of the shop record
    // or of a workstation's SAT settings moves it, by whatever road it was
    // written, so that each workstation drops its copies within its next
    // look at the marker instead of selling on them until a restart.
    list << SchemaUpgrade::Migration(1140, QStringLiteral(
                                               "CREATE TABLE IF NOT EXISTS config_versao (id int NOT NULL,"
                                               " versao bigint NOT NULL DEFAULT 0, PRIMARY KEY (id)) ENGINE=InnoDB"));
    {
        const char *const tabelas[] = {"config", "loja", "sat_config"};
        const char *const eventos[][2] = {{"ai", "INSERT"}, {"au", "UPDATE"}, {"ad", "DELETE"}};
        int numero = 1141;
        for (const char *tabela : tabelas)
            for (const auto &evento : eventos)
                list << SchemaUpgrade::Migration(
                    numero++, QStringLiteral("CREATE TRIGGER config_versao_%1_%2 AFTER %3 ON %1 FOR EACH ROW"
                                             " INSERT INTO config_versao (id, versao) VALUES (1, 1)"
                                             " ON DUPLICATE KEY UPDATE versao = versao + 1")
                                  .arg(QLatin1String(tabela), QLatin1String(evento[0]), QLatin1String(evento[1])));
        Q_ASSERT(numero == 1150);
    }
    // The mark a sale (or another unit of work that may be pressed again)
    // writes with its rows: a commit whose answer was lost is settled by
    // asking whether its mark is there.
    list << SchemaUpgrade::Migration(1160, QStringLiteral(
                                               "CREATE TABLE IF NOT EXISTS marca_gravacao (marca char(36) CHARACTER SET"
                                               " ascii NOT NULL, pedido int(11) NOT NULL DEFAULT 0, horario bigint NOT"
                                               " NULL DEFAULT 0, PRIMARY KEY (marca), KEY horario (horario))"
                                               " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    // The shop's session is strict: a column that must hold a value and
    // names no default (one left out by its writer took 0, '' or a zero
    // date) names that value now, so that every writer that leaves it out
    // writes what it always wrote instead of being refused. Columns of a
    // key of their own and counters are left as they are.
    list << SchemaUpgrade::Migration(1161, QStringLiteral(
        "CREATE OR REPLACE PROCEDURE gestao_padroes_implicitos()"
        " BEGIN"
        " DECLARE fim INT DEFAULT 0;"
        " DECLARE tabela, coluna, tipo VARCHAR(64);"
        " DECLARE colunas CURSOR FOR SELECT c.table_name, c.column_name, c.data_type"
        " FROM information_schema.columns c JOIN information_schema.tables t"
        " ON t.table_schema = c.table_schema AND t.table_name = c.table_name"
        " WHERE c.table_schema = database() AND t.table_type = 'BASE TABLE' AND c.is_nullable = 'NO'"
        " AND c.column_default IS NULL AND c.extra NOT LIKE '%auto_increment%' AND c.column_key <> 'PRI'"
        " AND c.is_generated = 'NEVER';"
        " DECLARE CONTINUE HANDLER FOR NOT FOUND SET fim = 1;"
        " OPEN colunas;"
        " cada: LOOP"
        " FETCH colunas INTO tabela, coluna, tipo;"
        " IF fim THEN LEAVE cada; END IF;"
        " SET @gestao_padrao = CASE"
        " WHEN tipo IN ('tinyint','smallint','mediumint','int','bigint','decimal','float','double','bit','year')"
        " THEN '0'"
        " WHEN tipo IN ('char','varchar','tinytext','text','mediumtext','longtext','binary','varbinary',"
        " 'tinyblob','blob','mediumblob','longblob') THEN ''''''"
        " WHEN tipo = 'date' THEN '''0000-00-00'''"
        " WHEN tipo IN ('datetime','timestamp') THEN '''0000-00-00 00:00:00'''"
        " WHEN tipo = 'time' THEN '''00:00:00'''"
        " ELSE NULL END;"
        " IF @gestao_padrao IS NOT NULL THEN"
        " SET @gestao_alter = CONCAT('ALTER TABLE `', tabela, '` ALTER COLUMN `', coluna, '` SET DEFAULT ',"
        " @gestao_padrao);"
        " PREPARE passo FROM @gestao_alter;"
        " EXECUTE passo;"
        " DEALLOCATE PREPARE passo;"
        " END IF;"
        " END LOOP;"
        " CLOSE colunas;"
        " END"));
    list << SchemaUpgrade::Migration(1162, QStringLiteral("CALL gestao_padroes_implicitos()"));
    // What the customer pick reads. What a customer has bought so far (the
    // sum of the totals of all their orders, cancelled ones too) is read
    // each time a customer is picked; summed over the orders it grew with
    // the history (a regular customer has thousands). The database keeps
    // it beside the orders, in the same transaction as every change of an
    // order by any writer (the screens, the online intake, other programs
    // on the same database): a row per customer with orders, counter sales
    // (customer 0) left out. And the keys the street list walks, a city's
    // neighbourhoods by name and each one's streets by name (with the
    // postcode, so that the filters are read from the key), in both
    // postcode layouts.
    list << SchemaUpgrade::Migration(1230, QStringLiteral(
                                               "BEGIN NOT ATOMIC"
                                               " CREATE TABLE IF NOT EXISTS cliente_total_pedidos ("
                                               " id_cliente int(11) NOT NULL, total decimal(20,2) NOT NULL DEFAULT 0,"
                                               " PRIMARY KEY (id_cliente)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"
                                               " ALTER TABLE log_bairro ADD KEY IF NOT EXISTS " GESTAO_CHAVE_BAIRROS_CIDADE
                                               " (loc_nu_sequencial, bai_no);"
                                               " ALTER TABLE log_logradouro ADD KEY IF NOT EXISTS " GESTAO_CHAVE_RUAS_CIDADE
                                               " (loc_nu_sequencial, bai_nu_sequencial_ini, log_nome, cep);"
                                               " ALTER TABLE cepbr_bairro ADD KEY IF NOT EXISTS " GESTAO_CHAVE_BAIRROS_CIDADE
                                               " (id_cidade, bairro);"
                                               " ALTER TABLE cepbr_endereco ADD KEY IF NOT EXISTS " GESTAO_CHAVE_RUAS_CIDADE
                                               " (id_cidade, id_bairro, tipo_logradouro, logradouro);"
                                               " END"));
    list << SchemaUpgrade::Migration(1231, QStringLiteral(
                                               "CREATE TRIGGER cliente_total_pedidos_ai AFTER INSERT ON pedido FOR EACH ROW"
                                               " BEGIN"
                                               " IF NEW.id_cliente <> 0 THEN"
                                               " INSERT INTO cliente_total_pedidos (id_cliente, total)"
                                               " VALUES (NEW.id_cliente, coalesce(NEW.total, 0))"
                                               " ON DUPLICATE KEY UPDATE total = total + VALUES(total);"
                                               " END IF;"
                                               " END"));
    // A change of total (an edit, tables joined) or of customer moves the
    // amount; a cancellation changes neither, and the sum keeps it.
    list << SchemaUpgrade::Migration(1232, QStringLiteral(
                                               "CREATE TRIGGER cliente_total_pedidos_au AFTER UPDATE ON pedido FOR EACH ROW"
                                               " BEGIN"
                                               " IF NOT (OLD.id_cliente <=> NEW.id_cliente AND OLD.total <=> NEW.total) THEN"
                                               " IF OLD.id_cliente <> 0 THEN"
                                               " INSERT INTO cliente_total_pedidos (id_cliente, total)"
                                               " VALUES (OLD.id_cliente, -coalesce(OLD.total, 0))"
                                               " ON DUPLICATE KEY UPDATE total = total + VALUES(total);"
                                               " END IF;"
                                               " IF NEW.id_cliente <> 0 THEN"
                                               " INSERT INTO cliente_total_pedidos (id_cliente, total)"
                                               " VALUES (NEW.id_cliente, coalesce(NEW.total, 0))"
                                               " ON DUPLICATE KEY UPDATE total = total + VALUES(total);"
                                               " END IF;"
                                               " END IF;"
                                               " END"));
    list << SchemaUpgrade::Migration(1233, QStringLiteral(
                                               "CREATE TRIGGER cliente_total_pedidos_ad AFTER DELETE ON pedido FOR EACH ROW"
                                               " BEGIN"
                                               " IF OLD.id_cliente <> 0 THEN"
                                               " INSERT INTO cliente_total_pedidos (id_cliente, total)"
                                               " VALUES (OLD.id_cliente, -coalesce(OLD.total, 0))"
                                               " ON DUPLICATE KEY UPDATE total = total + VALUES(total);"
                                               " END IF;"
                                               " END"));
    // The orders already there, summed once the three triggers are in place
    // (refused, and tried again at the next start, until they are). One
    // transaction: the orders read are locked until the sums are written,
    // so an order written meanwhile by another workstation waits and is
    // then added by its trigger; a customer whose orders all went while the
    // triggers were being made keeps no stray amount.
    list << SchemaUpgrade::Migration(1234, QStringLiteral(
                                               "BEGIN NOT ATOMIC"
                                               " IF (SELECT count(*) FROM information_schema.triggers"
                                               " WHERE trigger_schema = database() AND event_object_table = 'pedido'"
                                               " AND trigger_name IN ('cliente_total_pedidos_ai', 'cliente_total_pedidos_au',"
                                               " 'cliente_total_pedidos_ad')) < 3 THEN"
                                               " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Faltam os gatilhos do total dos clientes';"
                                               " END IF;"
                                               " START TRANSACTION;"
                                               " INSERT INTO cliente_total_pedidos (id_cliente, total)"
                                               " SELECT id_cliente, coalesce(sum(total), 0) FROM pedido WHERE id_cliente <> 0"
                                               " GROUP BY id_cliente"
                                               " ON DUPLICATE KEY UPDATE total = VALUES(total);"
                                               " DELETE FROM cliente_total_pedidos WHERE NOT EXISTS (SELECT 1 FROM pedido"
                                               " WHERE pedido.id_cliente = cliente_total_pedidos.id_cliente);"
                                               " COMMIT;"
                                               " END"));

    for (SchemaUpgrade::Migration &m : list) {
        switch (m.numero) {
        case 6:
            // Narrowing the shop's own code to 6 characters would cut the
            // codes that migration 31 made room for.
            m.skip = [](const QSet<int> &) { return columnLength(QStringLiteral("preco"), QStringLiteral("id")) > 6; };
            break;
        case 52:
        case 132:
            // `semanal` became `periodo`; adding it again would leave a stray column.
            m.skip = [](const QSet<int> &) { return columnExists(QStringLiteral("contasapagar"), QStringLiteral("periodo")); };
            break;
        case 163:
            // Only the periods that existed when the column arrived are signed off.
            m.skip = [](const QSet<int> &appliedNow) { return !appliedNow.contains(162); };
            break;
        case 444:
            // Only the payouts that were there when the mark arrived are
            // taken by their payee's role; later ones carry their own mark.
            m.skip = [](const QSet<int> &appliedNow) { return !appliedNow.contains(443); };
            break;
        case 262:
        case 596:
        case SchemaUpgrade::kMoneyColumnsLast:
        case 880:
        case 881:
        case 882:
        case 1000:
        case 1002:
        case SchemaUpgrade::kCustomerTotalsFirst:
        case SchemaUpgrade::kCustomerTotalsFill:
        case SchemaUpgrade::kMenuEntriesLast:
            m.longRunning = true;
            break;
        case 522:
            // Only when the mark arrived now: run later, it would give back
            // lines the batch has taken since.
            m.skip = [](const QSet<int> &appliedNow) { return !appliedNow.contains(520); };
            break;
        default:
            break;
        }
    }
    return list;
}

} // namespace

const QVector<SchemaUpgrade::Migration> &SchemaUpgrade::migrations()
{
    static const QVector<Migration> list = buildMigrations();
    return list;
}
