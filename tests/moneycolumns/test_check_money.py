#!/usr/bin/env python3
"""The money check on a tiny tree: each kind of float or double that may hold
an amount is listed (every declarator, through aliases, auto and reads), what
the allow-list names exactly is not, comments and strings never count, and
only the strict run fails on a finding."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check-money.py')
PROJECT_ALLOW = os.path.join(HERE, '..', '..', 'scripts', 'money-allow.txt')

ALLOW = (
    '# test list\n'
    'name:qtde -- quantities\n'
    'name:novaQtde -- quantities\n'
    'name:quantidade -- quantities\n'
    'name:km -- distances\n'
    'name:distanciaKm -- distances\n'
    'name:pct -- a rate\n'
    'name:taxa_servico -- the service divisor\n'
    'file:app/money.h -- the money class\n'
    'file:sales/venda.cpp:fator -- a factor of the sales screen\n'
)


def run(root, allow_text=ALLOW, strict=False):
    allow = os.path.join(root, 'allow.txt')
    with open(allow, 'w') as f:
        f.write(allow_text)
    args = [sys.executable, SCRIPT, '--root', root, '--allow', allow]
    env = dict(os.environ)
    env.pop('GESTAO_MONEY_STRICT', None)
    if strict:
        env['GESTAO_MONEY_STRICT'] = '1'
    p = subprocess.run(args, capture_output=True, text=True, env=env)
    return p.returncode, p.stdout, p.stderr


def tree(files):
    d = tempfile.mkdtemp()
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(d, path)), exist_ok=True)
        with open(os.path.join(d, path), 'w') as f:
            f.write(text)
    return d


class CheckMoney(unittest.TestCase):
    def test_money_held_in_floats_is_listed(self):
        cases = [
            ('float total = 0;', 'declaration total'),
            ('    double m_troco{0};', 'declaration m_troco'),
            ('void f(int id, const float &valor);', 'declaration valor'),
            ('float Caixa::somaDinheiro(int id) const', 'function somaDinheiro'),
            ('QVector<double> parcelas;', 'declaration parcelas'),
            ('double *saida = nullptr;', 'declaration saida'),
            ('x = static_cast<double>(preco);', 'cast preco'),
            ('bind(double(desconto));', 'cast desconto'),
            ('entrega = query.value(3).toFloat();', 'read entrega'),
            ('show(q.value("total").toDouble());', 'read total'),
            ('bind(qRound64(ui->valor->text().toDouble(&ok) * 100));', 'read valor'),
            ('const qint64 c = qRound64(ui->valor->text().toDouble(&ok) * 100);', 'read c'),
            ('float precoKm = 1.5f;', 'declaration precoKm'),
            ('double quantia = 0;', 'declaration quantia'),
            # every declarator, not only the first
            ('double pct = 0, totalVenda = 10.5;', 'declaration totalVenda'),
            ('float km = f(1, 2), troco{3};', 'declaration troco'),
            ('double qtde = 0,\n  *saida = nullptr;', 'declaration saida'),
            ('QVector<double> pesos, parcelas;', 'declaration parcelas'),
            ('for (double km = 0, acumulado = 1; km < 2; ++km) {}', 'declaration acumulado'),
            ('std::function<double(int)> totalDe;', 'declaration totalDe'),
            ('QPair<double, int> parcela;', 'declaration parcela'),
            ('std::optional<double> troco;', 'declaration troco'),
            # names are exact: a name that contains an allowed one is another
            ('double valorTaxaServico = 0;', 'declaration valorTaxaServico'),
            ('double qtdeValor = 0;', 'declaration qtdeValor'),
            # qreal, and the reads the compiler sees
            ('qreal total = 0;', 'declaration total'),
            ('show(ptr->toDouble());', 'read ptr'),
            ('show(ui->lineEdit_valor->text().toDouble());', 'read lineEdit_valor'),
            ('show(linha->valor.toFloat());', 'read valor'),
            ('total = var.value<double>();', 'read total'),
            ('total = std::stod(texto);', 'read total'),
            ('show(q.value(QStringLiteral("total")).toDouble());', 'read total'),
            # auto from a floating value
            ('auto troco = 1.5;', 'auto troco'),
            ('const auto lido = q.value(0).toDouble();', 'auto lido'),
            ('auto dobro = qMax(pct, 0.0);', 'auto dobro'),
            ('auto metade = double(total) / 2;', 'auto metade'),
            ('double pct = 1; auto comTaxa = pct * 2;', 'auto comTaxa'),
        ]
        for code, listed in cases:
            with self.subTest(code=code):
                rc, out, _ = run(tree({'sales/venda.cpp': 'int a;\n' + code + '\n'}))
                self.assertEqual(rc, 0)
                self.assertIn(': ' + listed + ':', out)
                self.assertTrue(out.startswith('sales/venda.cpp:2: ') or out.startswith('sales/venda.cpp:3: '), out)

    def test_aliases_and_functions_hold_across_files(self):
        files = {
            'app/tipos.h': 'typedef double Valor;\nusing Preco = float;\n#define REAL qreal\n'
                           'using Lista = QVector<Valor>;\ndouble somaDinheiro(int id);\n',
            'sales/venda.cpp': 'int a;\nValor troco = 0;\nPreco unitario;\nREAL desconto;\nLista parcelas;\n'
                               'auto total = somaDinheiro(2);\nauto visto = caixa.somaDinheiro(2);\n'
                               'for (const auto &parcela : parcelas) {}\n',
        }
        rc, out, _ = run(tree(files))
        self.assertEqual(rc, 0)
        for listed in ('app/tipos.h:1: alias Valor:', 'app/tipos.h:2: alias Preco:', 'app/tipos.h:3: alias REAL:',
                       'app/tipos.h:4: alias Lista:', 'app/tipos.h:5: function somaDinheiro:',
                       'sales/venda.cpp:2: declaration troco:', 'sales/venda.cpp:3: declaration unitario:',
                       'sales/venda.cpp:4: declaration desconto:', 'sales/venda.cpp:5: declaration parcelas:',
                       'sales/venda.cpp:6: auto total:', 'sales/venda.cpp:7: auto visto:',
                       'sales/venda.cpp:8: auto parcela:'):
            with self.subTest(listed=listed):
                self.assertIn(listed, out)

    def test_what_is_no_money_is_not_listed(self):
        cases = [
            ('sales/venda.cpp', 'double qtde = 0.5;'),
            ('sales/venda.cpp', 'void f(float novaQtde, double quantidade);'),
            ('sales/venda.cpp', 'const double km = q.value(0).toDouble();'),
            ('sales/venda.cpp', 'const double distanciaKm = 1;'),
            ('sales/venda.cpp', 'double fator = 2;'),
            ('app/money.h', 'double toDouble() const { return double(m_cents) / 100.0; }'),
            ('sales/venda.cpp', '// a float total in a comment'),
            ('sales/venda.cpp', '/* double troco;\n   float valor; */'),
            ('sales/venda.cpp', 'q.exec("ALTER TABLE pedido MODIFY total float");'),
            ('sales/venda.cpp', "QString s = QStringLiteral(\"toFloat() double\"); char c = '\"';"),
            ('sales/venda.cpp', 'int doubled = 2; bool floating = true;'),
            ('sales/venda.cpp', 'void f(double qtde, int);'),
            ('sales/venda.cpp', 'void f(double qtde, Money troco = Money(), double km = 1);'),
            ('sales/venda.cpp', 'double pct = 0, km = 1;'),
            ('sales/venda.cpp', 'auto texto = QString::number(3.5);'),
            ('sales/venda.cpp', 'auto *w = new Foo(1.5);'),
            ('sales/venda.cpp', 'auto n = contar(1.5);'),
            ('sales/venda.cpp', 'auto f = [](int n) { return n * 1.5; };'),
            ('sales/venda.cpp', 'km = std::numeric_limits<double>::quiet_NaN();'),
            ('sales/venda.cpp', 'bind(km < 0 ? -1.0 : double(km));'),
            ('sales/venda.cpp', 'QVariant v(QVariant::Double);'),
            ('sales/venda.cpp', 'const double taxa_servico = 10, novaQtde = qtde.toDouble();'),
            ('tests/x/tst_x.cpp', 'float total = 0;'),
            ('build/moc_x.cpp', 'float total = 0;'),
        ]
        for path, code in cases:
            with self.subTest(path=path, code=code):
                rc, out, _ = run(tree({path: code + '\n'}), strict=True)
                self.assertEqual((rc, out), (0, ''))

    def test_file_entry_holds_for_its_file_only(self):
        rc, out, _ = run(tree({'catalogue/preco.cpp': 'double fator = 2;\n',
                               'sales/venda_mesas.cpp': 'double fator = 2;\n'}))
        self.assertIn('catalogue/preco.cpp:1: declaration fator:', out)
        self.assertIn('sales/venda_mesas.cpp:1: declaration fator:', out)

    def test_strict_run_fails_on_a_finding(self):
        root = tree({'finance/caixa.cpp': 'float abertura = 0;\n'})
        rc, out, err = run(root)
        self.assertEqual(rc, 0)
        self.assertIn('finance/caixa.cpp:1: declaration abertura:', out)
        self.assertIn('1 float/double', err)
        rc, _, _ = run(root, strict=True)
        self.assertEqual(rc, 1)

    def test_a_pattern_without_its_reason_is_refused(self):
        for text in ('name:qtde\n', 'name:qtde --  \n', 'qtde -- no kind\n', 'name:qt(de -- bad regex\n',
                     'name:\\w*qtde\\w* -- a pattern\n', 'name:qtde|quant -- two names\n',
                     'file:sales/*.cpp:fator -- a glob\n', 'file:sales/venda.cpp:fa.*r -- a pattern\n',
                     'file:../x.cpp -- outside the tree\n', 'name:qtde -- once\nname:qtde -- twice\n'):
            with self.subTest(text=text):
                rc, _, err = run(tree({'sales/venda.cpp': 'int a;\n'}), allow_text=text)
                self.assertEqual(rc, 2)
                self.assertIn('allow.txt:', err)

    def test_an_entry_that_allows_nothing_is_said(self):
        rc, out, err = run(tree({'sales/venda.cpp': 'double qtde = 1;\n'}), strict=True)
        self.assertEqual((rc, out), (0, ''))
        self.assertIn('allow.txt:4 allows nothing any more', err)   # quantidade
        self.assertNotIn('allow.txt:2 ', err)                        # qtde

    def test_project_allow_list_is_well_formed(self):
        root = tree({'sales/venda.cpp': 'int a;\n'})
        with open(PROJECT_ALLOW) as f:
            rc, out, err = run(root, allow_text=f.read(), strict=True)
        # On a tree without them its entries allow nothing, which is said
        # but is no error.
        self.assertEqual((rc, out), (0, ''))
        self.assertEqual([line for line in err.splitlines() if not line.endswith('allows nothing any more')], [])

    def test_project_allow_list_lets_no_value_per_unit_through(self):
        # vAliqProd is reais per unit, not a rate: it is kept in MoneyPerUnit.
        with open(PROJECT_ALLOW) as f:
            allow = f.read()
        code = 'double valiq = 0;\ndouble aliquota = 0;\nfloat valiqPis = 0;\n'
        rc, out, _ = run(tree({'fiscal/cupom.cpp': code}), allow_text=allow)
        self.assertEqual(rc, 0)
        self.assertIn('fiscal/cupom.cpp:1: declaration valiq:', out)
        self.assertIn('fiscal/cupom.cpp:3: declaration valiqPis:', out)
        self.assertNotIn('fiscal/cupom.cpp:2:', out)


if __name__ == '__main__':
    unittest.main()
