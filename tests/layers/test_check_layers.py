#!/usr/bin/env python3
"""The layer check on a tiny tree of three layers: it passes the tree as it is
and fails on each kind of planted fault."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers.py')

TREE = {
    'CMakeLists.txt': 'set(GESTAO_LAYERS low\n    mid high)\n',
    'low/base.h': '#pragma once\n#include <QString>\n',
    'low/base.cpp': '#include "low/base.h"\n',
    'mid/thing.h': '#pragma once\n#include "low/base.h"\n',
    'mid/thing.cpp': '#include "mid/thing.h"\n#include "ui_thing.h"\n#include "thing.moc"\n',
    'high/screen.cpp': '#include "mid/thing.h"\n#include "low/base.h"\n',
    'tests/t/tst_t.cpp': '#include "high/screen.cpp"\n#include "tests/support/helper.h"\n',
    'tests/support/helper.h': '#pragma once\n',
}


def run(root):
    p = subprocess.run([sys.executable, SCRIPT, '--root', root], capture_output=True, text=True)
    return p.returncode, p.stdout


class CheckLayers(unittest.TestCase):
    def tree(self, extra=None):
        d = tempfile.mkdtemp()
        files = dict(TREE)
        files.update(extra or {})
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(d, path)), exist_ok=True)
            with open(os.path.join(d, path), 'w') as f:
                f.write(text)
        return d

    def test_tree_in_order_passes(self):
        self.assertEqual(run(self.tree()), (0, ''))

    def test_faults_are_named(self):
        cases = [
            ('low/base.cpp', '#include "mid/thing.h"\n', 'runs uphill (mid is above low)'),
            ('mid/thing.cpp', '#include "tests/support/helper.h"\n', 'runs uphill (tests is above mid)'),
            ('mid/thing.cpp', '#include "base.h"\n', 'names no folder'),
            ('high/screen.cpp', '#include "low/missing.h"\n', 'is no file of the project'),
        ]
        for path, text, said in cases:
            with self.subTest(path=path, text=text):
                rc, out = run(self.tree({path: text}))
                self.assertEqual(rc, 1)
                self.assertIn('%s:1:' % path, out)
                self.assertIn(said, out)


if __name__ == '__main__':
    unittest.main()
