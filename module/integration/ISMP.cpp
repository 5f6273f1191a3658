#include "module/integration/ISMP.h"

#include "platform/net/NetError.h"
#include "platform/net/SoapClient.h"

#include <QSettings>
#include <QUrl>

#include <pugixml.hpp>

#include <cstring>

namespace ismp {

namespace {

QString ajuste(const char* ambiente, const char* chave)
{
    const QString valor = qEnvironmentVariable(ambiente).trimmed();
    if (!valor.isEmpty())
        return valor;
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .value(QString::fromLatin1(chave))
        .toString()
        .trimmed();
}

struct TConfiguracao {
    QString endereco; // empty: not configured
    QString namespaces[8];
};

TConfiguracao lerConfiguracao()
{
    TConfiguracao c;
    c.endereco = ajuste("KORDA_APISUL_SMP_URL", "Monitoramento/EnderecoSMP");
    if (c.endereco.isEmpty()) {
        const QString host = ajuste("KORDA_APISUL_SMP_HOST", "Monitoramento/HostSMP");
        if (!host.isEmpty())
            c.endereco = QStringLiteral("http://") + host + QString::fromLatin1(CaminhoServicoSMP);
    }
    QString servico = ajuste("KORDA_APISUL_NAMESPACE_HOST", "Monitoramento/NamespaceHostSMP");
    if (servico.isEmpty())
        servico = QStringLiteral("tempuri.org");
    QString contrato = ajuste("KORDA_APISUL_CONTRATO_HOST", "Monitoramento/ContratoHostSMP");
    if (contrato.isEmpty())
        contrato = QStringLiteral("schemas.datacontract.org");
    const QString base = QStringLiteral("http://") + contrato + QStringLiteral("/2004/07/");
    c.namespaces[int(TNamespaceSMP::S)] = QStringLiteral("http://") + servico + u'/';
    c.namespaces[int(TNamespaceSMP::M)] = base + QStringLiteral("ApisulLog.Integracao.Modelo");
    c.namespaces[int(TNamespaceSMP::C)] = base + QStringLiteral("ApisulLog.Integracao.Modelo.Chamada");
    c.namespaces[int(TNamespaceSMP::R)] = base + QStringLiteral("ApisulLog.Integracao.Modelo.Retorno");
    c.namespaces[int(TNamespaceSMP::MR)] = base + QStringLiteral("ApisulLog.Modelo.Retorno");
    c.namespaces[int(TNamespaceSMP::F)] = base + QStringLiteral("ApisulLog.Modelo.Filtro.SMPPlanoViagem");
    c.namespaces[int(TNamespaceSMP::P)] =
        base + QStringLiteral("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
    c.namespaces[int(TNamespaceSMP::NR)] =
        base + QStringLiteral("ApisulLog.Negocio.Integracao.Modelo.Retorno");
    return c;
}

// Read once: every record written asks for its namespace. The calls run on
// the user-interface thread only.
std::unique_ptr<TConfiguracao> g_configuracao;

const TConfiguracao& configuracao()
{
    if (!g_configuracao)
        g_configuracao = std::make_unique<TConfiguracao>(lerConfiguracao());
    return *g_configuracao;
}

// An operation's arguments: the token, then its record (or list) in the
// namespace the contract names for it.
class TArgumentos final : public net::SoapRecord {
public:
    TArgumentos(const char* operacao, std::int32_t token)
        : m_operacao(operacao)
        , m_token(token)
    {
    }
    void registro(const char* nome, TNamespaceSMP chave, net::SoapRecord* valor)
    {
        m_nome = nome;
        m_chave = chave;
        m_registro.valor = valor;
        m_temRegistro = true;
    }
    void lista(const char* nome, net::SoapListBase* valor)
    {
        m_nome = nome;
        m_chave = TNamespaceSMP::M;
        m_lista = valor;
    }
    void inteiro64(const char* nome, std::int64_t valor)
    {
        m_nome64 = nome;
        m_valor64 = valor;
    }

    const char* typeName() const override { return m_operacao; }
    void fields(net::SoapFields& f) override
    {
        f.inNamespace(NamespaceSMP(TNamespaceSMP::S));
        f.field("token", net::SoapForm::Optional, m_token);
        if (m_temRegistro) {
            f.inNamespace(NamespaceSMP(m_chave));
            f.field(m_nome, net::SoapForm::Nillable, m_registro);
        }
        if (m_lista) {
            f.inNamespace(NamespaceSMP(m_chave));
            f.field(m_nome, net::SoapForm::Optional, *m_lista);
        }
        if (m_nome64) {
            f.inNamespace(NamespaceSMP(TNamespaceSMP::S));
            f.field(m_nome64, net::SoapForm::Optional, m_valor64);
        }
    }

private:
    // A record the caller owns; none is written as nil.
    struct TReferencia final : net::SoapChildBase {
        net::SoapRecord* valor = nullptr;
        net::SoapRecord* get() override { return valor; }
        net::SoapRecord& create() override { throw net::Error(QStringLiteral("Argumento somente de envio")); }
    };

    const char* m_operacao;
    net::SoapOptionalInt32 m_token;
    const char* m_nome = nullptr;
    TNamespaceSMP m_chave = TNamespaceSMP::S;
    TReferencia m_registro;
    bool m_temRegistro = false;
    net::SoapListBase* m_lista = nullptr;
    const char* m_nome64 = nullptr;
    net::SoapOptionalInt64 m_valor64;
};

// The address of a port of a service in a service description.
QString enderecoDoWsdl(const net::HttpClient& http, const QString& wsdl, const QString& servico,
                       const QString& porta)
{
    const QByteArray texto = http.get(QUrl(wsdl)).body;
    pugi::xml_document documento;
    if (!documento.load_buffer(texto.constData(), texto.size()))
        throw net::Error(QStringLiteral("Descrição do serviço SMP inválida: ") + wsdl);
    const auto local = [](const pugi::xml_node& n) {
        const char* nome = n.name();
        const char* doisPontos = std::strrchr(nome, ':');
        return QString::fromUtf8(doisPontos ? doisPontos + 1 : nome);
    };
    for (pugi::xml_node s : documento.document_element().children()) {
        if (local(s) != u"service" || QString::fromUtf8(s.attribute("name").value()) != servico)
            continue;
        for (pugi::xml_node p : s.children()) {
            if (local(p) != u"port" || QString::fromUtf8(p.attribute("name").value()) != porta)
                continue;
            for (pugi::xml_node a : p.children())
                if (local(a) == u"address")
                    return QString::fromUtf8(a.attribute("location").value());
        }
    }
    throw net::Error(QStringLiteral("Serviço %1, porta %2 não encontrados em %3").arg(servico, porta, wsdl));
}

class TClienteSMP final : public ISMP {
public:
    TClienteSMP(bool usaWsdl, THTTPRIO* componente, std::unique_ptr<THTTPRIO> proprio)
        : m_usaWsdl(usaWsdl)
        , m_componente(componente)
        , m_proprio(std::move(proprio))
    {
    }

    std::unique_ptr<RetornoInsereSMP> InsereSMP(std::int32_t token, SMPModeloIntegracao* smp) override
    {
        TArgumentos a("InsereSMP", token);
        a.registro("smp", TNamespaceSMP::M, smp);
        return chama<RetornoInsereSMP>(a);
    }
    std::unique_ptr<RetornoBuscaSMP> BuscaSMP(std::int32_t token, BuscaSMPModeloIntegracao* busca) override
    {
        TArgumentos a("BuscaSMP", token);
        a.registro("buscaSMPModeloIntegracao", TNamespaceSMP::C, busca);
        return chama<RetornoBuscaSMP>(a);
    }
    std::unique_ptr<RetornoBuscaListaSMP> BuscaListaSMP(std::int32_t token) override
    {
        TArgumentos a("BuscaListaSMP", token);
        return chama<RetornoBuscaListaSMP>(a);
    }
    std::unique_ptr<RetornoCancelaSMP> CancelaSMP(std::int32_t token,
                                                  CancelaSMPModeloIntegracao* cancela) override
    {
        TArgumentos a("CancelaSMP", token);
        a.registro("cancelaSMPModeloIntegracao", TNamespaceSMP::C, cancela);
        return chama<RetornoCancelaSMP>(a);
    }
    std::unique_ptr<RetornoInserePontoSMP> InserePontoSMP(std::int32_t token,
                                                          net::SoapList<SMPPontoModeloIntegracao>* pontos,
                                                          std::int64_t idSMP) override
    {
        TArgumentos a("InserePontoSMP", token);
        if (pontos)
            a.lista("listPontoSMP", pontos);
        a.inteiro64("idSMP", idSMP);
        return chama<RetornoInserePontoSMP>(a);
    }
    std::unique_ptr<RetornoFinalizaSMP> FinalizaSMP(std::int32_t token,
                                                    FinalizaSMPModeloIntegracao* r) override
    {
        TArgumentos a("FinalizaSMP", token);
        a.registro("finalizaSMPModeloIntegracao", TNamespaceSMP::C, r);
        return chama<RetornoFinalizaSMP>(a);
    }
    std::unique_ptr<RetornoBuscaTiposCarga> BuscaTiposCarga(std::int32_t token,
                                                            BuscaTiposCargaModeloIntegracao* r) override
    {
        TArgumentos a("BuscaTiposCarga", token);
        a.registro("buscaTiposCargaModeloIntegracao", TNamespaceSMP::C, r);
        return chama<RetornoBuscaTiposCarga>(a);
    }
    std::unique_ptr<RetornoBuscaTipoCarga> BuscaTipoCarga(std::int32_t token,
                                                          BuscaTipoCargaModeloIntegracao* r) override
    {
        TArgumentos a("BuscaTipoCarga", token);
        a.registro("buscaTipoCargaModeloIntegracao", TNamespaceSMP::C, r);
        return chama<RetornoBuscaTipoCarga>(a);
    }
    std::unique_ptr<RetornoBuscaSMPPlanoViagem>
    BuscaSMPPlanoViagem(std::int32_t token, BuscaSMPPlanoViagemModeloIntegracao* r) override
    {
        TArgumentos a("BuscaSMPPlanoViagem", token);
        a.registro("buscaSMPPlanoViagem", TNamespaceSMP::C, r);
        return chama<RetornoBuscaSMPPlanoViagem>(a);
    }
    std::unique_ptr<RetornoAtualizaPreSMPCarregamento>
    AtualizaPreSMPCarregamento(std::int32_t token, PreSMPCarregamentoModeloIntegracao* r) override
    {
        TArgumentos a("AtualizaPreSMPCarregamento", token);
        a.registro("preSMPModeloIntegracao", TNamespaceSMP::M, r);
        return chama<RetornoAtualizaPreSMPCarregamento>(a);
    }
    std::unique_ptr<RetornoReprogramaSMP> ReprogramaSMP(std::int32_t token,
                                                        ReprogramaSMPModeloIntegracao* r) override
    {
        TArgumentos a("ReprogramaSMP", token);
        a.registro("reprogramacaoModeloIntegracao", TNamespaceSMP::M, r);
        return chama<RetornoReprogramaSMP>(a);
    }
    std::unique_ptr<RetornoInserePreSMP> InserePreSMP(std::int32_t token, PreSMPModeloIntegracao* r) override
    {
        TArgumentos a("InserePreSMP", token);
        a.registro("preSMP", TNamespaceSMP::P, r);
        return chama<RetornoInserePreSMP>(a);
    }

private:
    template <class T> std::unique_ptr<T> chama(TArgumentos& argumentos)
    {
        THTTPRIO& c = *m_componente;
        QString endereco = c.URL;
        if (m_usaWsdl)
            endereco = enderecoDoWsdl(c.HTTPWebNode, c.WSDLLocation, c.Service, c.Port);
        const QString s = NamespaceSMP(TNamespaceSMP::S);
        net::SoapClient cliente = net::SoapClient::documentLiteral(
            QUrl(endereco), s, s + QStringLiteral("ISMP/%operationName%"), c.HTTPWebNode);
        if (c.OnBeforeExecute)
            cliente.setBeforeExecute(c.OnBeforeExecute);
        auto retorno = std::make_unique<T>();
        cliente.call(QString::fromLatin1(argumentos.typeName()), argumentos, *retorno);
        return retorno;
    }

    bool m_usaWsdl;
    THTTPRIO* m_componente;
    std::unique_ptr<THTTPRIO> m_proprio;
};

} // namespace

void RecarregaConfiguracaoSMP()
{
    g_configuracao.reset();
}

const QString& NamespaceSMP(TNamespaceSMP AChave)
{
    return configuracao().namespaces[int(AChave)];
}

QString EnderecoServicoSMP()
{
    const QString endereco = configuracao().endereco;
    if (endereco.isEmpty())
        throw net::Error(QStringLiteral("Endereço do serviço SMP da ApisulLog não configurado "
                                        "(ajuste Monitoramento/EnderecoSMP ou Monitoramento/HostSMP)."));
    return endereco;
}

std::shared_ptr<ISMP> ObtemClienteSMP(bool UseWSDL, const QString& Addr, THTTPRIO* HTTPRIO)
{
    QString endereco = Addr;
    if (endereco.isEmpty())
        endereco = UseWSDL ? EnderecoServicoSMP() + QStringLiteral("?singleWsdl") : EnderecoServicoSMP();
    std::unique_ptr<THTTPRIO> proprio;
    THTTPRIO* componente = HTTPRIO;
    if (!componente) {
        proprio = std::make_unique<THTTPRIO>();
        componente = proprio.get();
    }
    if (UseWSDL) {
        componente->WSDLLocation = endereco;
        componente->Service = QStringLiteral("SMP");
        componente->Port = QStringLiteral("BasicHttpBinding_ISMP");
    } else {
        componente->URL = endereco;
    }
    return std::make_shared<TClienteSMP>(UseWSDL, componente, std::move(proprio));
}

} // namespace ismp
