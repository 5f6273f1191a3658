#include "host/DemoPeers.h"

#include "fakes/sefaz/FakeSefaz.h"

#include <QTextStream>

DemoPeers::DemoPeers() = default;

DemoPeers::~DemoPeers() = default;

void DemoPeers::start()
{
    if (!qEnvironmentVariableIsEmpty("KORDA_SEFAZ_URL"))
        return;
    m_sefaz = std::make_unique<fakes::FakeSefaz>();
    // The module reads the address when it first talks to the authority.
    qputenv("KORDA_SEFAZ_URL", m_sefaz->url().toString().toUtf8());
    QTextStream(stderr) << "korda-host: SEFAZ de demonstração em " << m_sefaz->url().toString() << Qt::endl;
}
