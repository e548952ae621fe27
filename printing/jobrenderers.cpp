#include "printing/jobrenderers.h"

#include "app/globals.h"
#include "printing/cashreport.h"
#include "printing/cfeextract.h"
#include "printing/jobkinds.h"
#include "printing/orderticket.h"
#include "printing/prtutil.h"
#include "printing/receipts.h"

#include <QHash>

namespace {
QByteArray renderDrawer(const RenderRequest &r)
{
    // The empty byte array means nothing is printed ahead of the pulse.
    return PrtUtil::PrtDrawer(r.fabricante, QByteArray(), r.html);
}

// Order tickets: one call per sector, each appending to the copies so far.
QByteArray renderOrder(const RenderRequest &r)
{
    return Utility::ImprimirPedido(r.conn, r.row, r.jobs, NomeRestaurante, r.nickname, r.sector, r.soFar, r.html,
                                   endRestaurante, foneRestaurante, cnpjRestaurante);
}

QByteArray renderCupomFiscal(const RenderRequest &r)
{
    // Sale and cancellation extracts share this adapter; the base kind passed on tells them apart.
    return Utility::ImprimirCupomFiscal(r.arquivo, JobKind::base(r.tipo), r.fabricante, r.html);
}

QByteArray renderComprovante(const RenderRequest &r)
{
    return Utility::ImprimirComprovante(r.conn, r.row, r.jobs, NomeRestaurante, r.nickname, r.html);
}

QByteArray renderParcela(const RenderRequest &r)
{
    return Utility::ImprimirParcela(r.conn, r.row, r.jobs, NomeRestaurante, r.nickname, r.html);
}

QByteArray renderVale(const RenderRequest &r)
{
    return Utility::ImprimirVale(r.conn, r.row, r.jobs, NomeRestaurante, r.nickname, r.html);
}

QByteArray renderCaixa(const RenderRequest &r)
{
    return Utility::ImprimirCaixa(r.conn, r.row, r.jobs, NomeRestaurante, r.nickname, r.html);
}

struct Entry {
    int kind;
    JobRenderers::Renderer render;
    int copies;
};

// One row per base kind. Order tickets (0, 3, 4) are called once per sector
// with the copies so far; receipts (6) and staff vouchers (9) print twice.
const Entry kTable[] = {
    {JobKind::Pedido, renderOrder, 1},
    {JobKind::CupomFiscal, renderCupomFiscal, 1},
    {JobKind::CancelamentoCupom, renderCupomFiscal, 1},
    {JobKind::FechamentoConta, renderOrder, 1},
    {JobKind::Comanda, renderOrder, 1},
    {JobKind::Comprovante, renderComprovante, 2},
    {JobKind::Gaveta, renderDrawer, 1},
    {JobKind::Parcela, renderParcela, 1},
    {JobKind::Vale, renderVale, 2},
    {JobKind::Caixa, renderCaixa, 1},
};

QHash<int, JobRenderers::Renderer> &standIns()
{
    static QHash<int, JobRenderers::Renderer> table;
    return table;
}

// The pointer leads into the static table and stays valid for the whole run; null means the kind
// has no row.
const Entry *entry(int kind)
{
    for (const Entry &e : kTable)
        if (e.kind == kind)
            return &e;
    return nullptr;
}
} // namespace

JobRenderers::Renderer JobRenderers::renderer(int kind)
{
    const auto standIn = standIns().constFind(kind);
    if (standIn != standIns().constEnd())
        return standIn.value();
    const Entry *e = entry(kind);
    return e ? e->render : nullptr;
}

bool JobRenderers::rendersNothing(int kind)
{
    // The unsigned comparison also catches negative kinds, since -1 becomes a huge number. A kind
    // with its kitchen flag still set, such as 32768, would count as rendering nothing too, so
    // strip the flag first.
    return kind == JobKind::Nada || uint(kind) > uint(JobKind::Last);
}

int JobRenderers::copies(int kind)
{
    const Entry *e = entry(kind);
    return e ? e->copies : 1;
}

void JobRenderers::setForTests(int kind, Renderer renderer)
{
    if (renderer)
        standIns().insert(kind, renderer);
    else
        standIns().remove(kind);
}
