#include "jobrenderers.h"

#include "jobkinds.h"
#include "prtutil.h"

#include <QHash>

namespace {
QByteArray renderDrawer(const RenderRequest &r)
{
    return PrtUtil::PrtDrawer(r.fabricante, QByteArray(), r.html);
}

struct Entry {
    int kind;
    JobRenderers::Renderer render;
    int copies;
};

// One row per base kind. The ticket renderers join this table as they are
// written: order tickets (0, 3, 4: called once per sector with the copies so
// far), CF-e extracts (1, 2), receipts (6), vouchers (8, 9), cash report (10).
const Entry kTable[] = {
    {JobKind::Pedido, nullptr, 1},
    {JobKind::CupomFiscal, nullptr, 1},
    {JobKind::CancelamentoCupom, nullptr, 1},
    {JobKind::FechamentoConta, nullptr, 1},
    {JobKind::Comanda, nullptr, 1},
    {JobKind::Comprovante, nullptr, 2},
    {JobKind::Gaveta, renderDrawer, 1},
    {JobKind::Parcela, nullptr, 1},
    {JobKind::Vale, nullptr, 2},
    {JobKind::Caixa, nullptr, 1},
};

QHash<int, JobRenderers::Renderer> &standIns()
{
    static QHash<int, JobRenderers::Renderer> table;
    return table;
}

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
