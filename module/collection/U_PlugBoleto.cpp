#include "module/collection/U_PlugBoleto.h"

#include <QSettings>

#include <stdexcept>

using namespace Qt::StringLiterals;

QString ConfiguracaoPlugBoleto(const QString& Chave)
{
    const QString variavel = u"KORDA_"_s + Chave.toUpper().replace(u'/', u'_');
    const QString ambiente = qEnvironmentVariable(variavel.toLatin1().constData()).trimmed();
    if (!ambiente.isEmpty())
        return ambiente;
    return QSettings(u"Korda"_s, u"NotaEntrada"_s).value(Chave).toString().trimmed();
}

namespace u_plugboleto {

enum class Host { Principal, Impressao };

// The base address of one host of one environment, with its scheme.
QString Base(bool producao, Host host)
{
    const QString chave = (producao ? u"PlugBoleto/Producao"_s : u"PlugBoleto/Homologacao"_s) +
                          (host == Host::Impressao ? u"Impressao"_s : QString());
    QString base = ConfiguracaoPlugBoleto(chave);
    if (base.isEmpty())
        throw std::runtime_error(
            QString(u"Atenção! O endereço do serviço de boletos não está configurado ("_s + chave + u")."_s)
                .toStdString());
    if (!base.contains(u"://"_s))
        base = u"https://"_s + base;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace u_plugboleto

QString TServicosPlugBoleto::IncluiServicoBoleto() const
{
    return u_plugboleto::Base(Producao == u"1", u_plugboleto::Host::Principal) + u"/api/v1/boletos/lote"_s;
}

QString TServicosPlugBoleto::ConsultaBoleto() const
{
    return u_plugboleto::Base(Producao == u"1", u_plugboleto::Host::Principal) + u"/api/v1/boletos"_s;
}

QString TServicosPlugBoleto::DescartaServicoBoleto() const
{
    return u_plugboleto::Base(Producao == u"1", u_plugboleto::Host::Principal) +
           u"/api/v1/boletos/descarta/lote"_s;
}

QString TServicosPlugBoleto::SolicitandoPDF() const
{
    return u_plugboleto::Base(Producao == u"1", u_plugboleto::Host::Principal) +
           u"/api/v1/boletos/impressao/lote"_s;
}

QString TServicosPlugBoleto::ProtocoloPDF() const
{
    return u_plugboleto::Base(Producao == u"1", u_plugboleto::Host::Impressao) +
           u"/api/v1/boletos/impressao/lote/"_s;
}

QString TServicosPlugBoleto::ConsultaRemessaAlteracao() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/boletos/altera/lote/"_s;
}

QString TServicosPlugBoleto::ConsultaRemessaBaixa() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/boletos/baixa/lote/"_s;
}

QString TServicosPlugBoleto::GeraArquivoRemessa() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/remessas/lote"_s;
}

QString TServicosPlugBoleto::GeraArquivoRemessaAlteracao() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/boletos/altera/lote"_s;
}

QString TServicosPlugBoleto::GeraArquivoRemessaBaixa() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/boletos/baixa/lote"_s;
}

QString TServicosPlugBoleto::IncluiContaCorrente() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/cedentes/contas"_s;
}

QString TServicosPlugBoleto::AlteraContaCorrente() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/cedentes/contas/"_s;
}

QString TServicosPlugBoleto::IncluiConvenioConta() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/cedentes/contas/convenios"_s;
}

QString TServicosPlugBoleto::AlteraConvenioConta() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Impressao) + u"/api/v1/cedentes/contas/convenios/"_s;
}

QString TServicosPlugBoleto::UploadArquivoRetornoRemessa() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/retornos"_s;
}

QString TServicosPlugBoleto::ConsultaArquivoRetornoRemessa() const
{
    return u_plugboleto::Base(false, u_plugboleto::Host::Principal) + u"/api/v1/retornos/"_s;
}
