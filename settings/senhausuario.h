// User switching: a user takes over the workstation by picking their role,
// then their name, and typing their password. On success the program-wide
// login state becomes theirs; callers look at it afterwards.
#pragma once

#include <QDialog>
#include <QList>

class QSqlQueryModel;

namespace Ui {
class SenhaUsuario;
}

class SenhaUsuario : public QDialog
{
    Q_OBJECT

public:
    explicit SenhaUsuario(QWidget *parent = nullptr);
    ~SenhaUsuario() override;

    // Replaces the role entries by those of the given role bits, in order;
    // values that are no role bit are skipped.
    void allowLevels(QList<int> levels);

private slots:
    void on_pushButton_ok_clicked();
    void on_comboBox_usuario_activated(int index);
    void on_comboBox_funcao_activated(int index);

private:
    Ui::SenhaUsuario *ui;
    QSqlQueryModel *usuarios = nullptr;
};
