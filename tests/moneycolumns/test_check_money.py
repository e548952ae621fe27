#!/usr/bin/env python3
"""The money check on a tiny tree: each kind of float or double that may hold
an amount is listed, what the allow-list names is not, comments and strings
never count, and only the strict run fails on a finding."""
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
    'name:\\w*qtde\\w*|quant(?!ia)\\w* -- quantities\n'
    'name:(?!\\w*(preco|taxa))\\w*km\\w* -- distances\n'
    'file:app/money.h -- the money class\n'
    'file:sales/*.cpp:fator -- a factor of the sales screens\n'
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
            ('float Caixa::somaDinheiro(int id) const', 'declaration somaDinheiro'),
            ('QVector<double> parcelas;', 'declaration parcelas'),
            ('double *saida = nullptr;', 'declaration saida'),
            ('x = static_cast<double>(preco);', 'cast preco'),
            ('bind(double(desconto));', 'cast desconto'),
            ('entrega = query.value(3).toFloat();', 'read entrega'),
            ('show(q.value("total").toDouble());', 'read q.value("total")'),
            ('bind(qRound64(ui->valor->text().toDouble(&ok) * 100));', 'read ui->valor->text()'),
            ('const qint64 c = qRound64(ui->valor->text().toDouble(&ok) * 100);', 'read c'),
            ('float precoKm = 1.5f;', 'declaration precoKm'),
            ('double quantia = 0;', 'declaration quantia'),
        ]
        for code, listed in cases:
            with self.subTest(code=code):
                rc, out, _ = run(tree({'sales/venda.cpp': 'int a;\n' + code + '\n'}))
                self.assertEqual(rc, 0)
                self.assertIn('sales/venda.cpp:2: ' + listed + ':', out)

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
            ('tests/x/tst_x.cpp', 'float total = 0;'),
            ('build/moc_x.cpp', 'float total = 0;'),
        ]
        for path, code in cases:
            with self.subTest(path=path, code=code):
                rc, out, _ = run(tree({path: code + '\n'}), strict=True)
                self.assertEqual((rc, out), (0, ''))

    def test_file_pattern_holds_for_its_files_only(self):
        rc, out, _ = run(tree({'catalogue/preco.cpp': 'double fator = 2;\n'}))
        self.assertIn('catalogue/preco.cpp:1: declaration fator:', out)

    def test_strict_run_fails_on_a_finding(self):
        root = tree({'finance/caixa.cpp': 'float abertura = 0;\n'})
        rc, out, err = run(root)
        self.assertEqual(rc, 0)
        self.assertIn('finance/caixa.cpp:1: declaration abertura:', out)
        self.assertIn('1 float/double', err)
        rc, _, _ = run(root, strict=True)
        self.assertEqual(rc, 1)

    def test_a_pattern_without_its_reason_is_refused(self):
        for text in ('name:qtde\n', 'name:qtde --  \n', 'qtde -- no kind\n', 'name:qt(de -- bad regex\n'):
            with self.subTest(text=text):
                rc, _, err = run(tree({'sales/venda.cpp': 'int a;\n'}), allow_text=text)
                self.assertEqual(rc, 2)
                self.assertIn('allow.txt:1:', err)

    def test_project_allow_list_is_well_formed(self):
        root = tree({'sales/venda.cpp': 'int a;\n'})
        with open(PROJECT_ALLOW) as f:
            rc, out, err = run(root, allow_text=f.read(), strict=True)
        self.assertEqual((rc, out, err), (0, '', ''))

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
