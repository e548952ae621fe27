// The fiscal coupon of one sale the sales screen is writing. It is emitted
// inside the sale's transaction; when the server then refuses the sale, the
// device has a coupon for an order that does not exist, and writing the sale
// again would emit a second one. So the emitter (and the workstation's SAT
// settings it read while the server still answered) stays with the sale
// until its fate is known, and vendaRecusada cancels that coupon at the
// device (it is still the device's last sale) and tells the operator.
#pragma once

#include <QString>

#include <memory>

class EmitirNotaFiscal;
class Login;
class QWidget;

class CupomDaVenda
{
public:
    explicit CupomDaVenda(Login *conn);
    ~CupomDaVenda();
    CupomDaVenda(const CupomDaVenda &) = delete;
    CupomDaVenda &operator=(const CupomDaVenda &) = delete;

    // Emits the order's coupon without showing anything (as
    // EmitirNotaFiscal::emitirDireto); false when it was not asked for.
    bool emitir(int pedido, float valor, const QString &printer, bool imprimir, const QString &cpf);
    // The key of the coupon the device accepted for the sale; empty when none.
    QString chaveAceita() const;
    // The sale was not recorded: the accepted coupon is cancelled at the
    // device, and the operator is told either way. True when it was cancelled.
    bool vendaRecusada(QWidget *janela);

private:
    Login *m_conn = nullptr;
    std::unique_ptr<EmitirNotaFiscal> m_emissor;
};
