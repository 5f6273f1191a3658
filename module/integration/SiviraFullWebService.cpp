#include "module/integration/SiviraFullWebService.h"

#include "platform/net/SoapClient.h"

#include <QSettings>
#include <QUrl>

using net::SoapForm;
namespace {
constexpr SoapForm Req = SoapForm::Required;
constexpr SoapForm Opt = SoapForm::Optional;
constexpr SoapForm Nil = SoapForm::Nillable;
} // namespace

namespace sivirafull {

void Item::fields(net::SoapFields& f)
{
    f.field("Sequencia", Req, Sequencia);
    f.field("Codigo", Opt, Codigo);
    f.field("Descricao", Opt, Descricao);
    f.field("Unidade", Opt, Unidade);
    f.field("Quantidade", Req, Quantidade);
    f.field("ValorUnitario", Req, ValorUnitario);
    f.field("PesoUnitario", Req, PesoUnitario);
    f.field("PesoTotalBruto", Req, PesoTotalBruto);
    f.field("PesoTotalLiquido", Req, PesoTotalLiquido);
    f.field("PesoLiquidoUnitario", Req, PesoLiquidoUnitario);
    f.field("CubagemUnitaria", Req, CubagemUnitaria);
    f.field("Lote", Opt, Lote);
    f.field("ValidoAte", Nil, ValidoAte);
    f.field("FabricadoEm", Nil, FabricadoEm);
    f.field("DiasValidade", Req, DiasValidade);
}

void NotaFiscal::fields(net::SoapFields& f)
{
    f.field("Sequencia", Req, Sequencia);
    f.field("Numero", Opt, Numero);
    f.field("Serie", Nil, Serie);
    f.field("TipoOperacao", Opt, TipoOperacao);
    f.field("Referencia", Opt, Referencia);
    f.field("EstimativaInicio", Req, EstimativaInicio);
    f.field("EstimativaFim", Req, EstimativaFim);
    f.field("Peso", Nil, Peso);
    f.field("PesoLiquido", Nil, PesoLiquido);
    f.field("Cubagem", Nil, Cubagem);
    f.field("Valor", Nil, Valor);
    f.field("Observacoes", Opt, Observacoes);
    f.field("CodigoVendedor", Opt, CodigoVendedor);
    f.field("CodigoPromotor", Opt, CodigoPromotor);
    f.field("CodigoSupervisor", Opt, CodigoSupervisor);
    f.field("CodigoGerente", Opt, CodigoGerente);
    f.field("IdVendedor", Opt, IdVendedor);
    f.field("NomeVendedor", Opt, NomeVendedor);
    f.field("FoneVendedor", Opt, FoneVendedor);
    f.field("EmailVendedor", Opt, EmailVendedor);
    f.field("NomeSupervisor", Opt, NomeSupervisor);
    f.field("FoneSupervisor", Opt, FoneSupervisor);
    f.field("EmailSupervisor", Opt, EmailSupervisor);
    f.field("IdPromotor", Opt, IdPromotor);
    f.field("NomePromotor", Opt, NomePromotor);
    f.field("FonePromotor", Opt, FonePromotor);
    f.field("EmailPromotor", Opt, EmailPromotor);
    f.field("IdGerente", Opt, IdGerente);
    f.field("NomeGerente", Opt, NomeGerente);
    f.field("FoneGerente", Opt, FoneGerente);
    f.field("EmailGerente", Opt, EmailGerente);
    f.field("Itens", Opt, Itens);
    f.field("DivisaoEmpresarial", Nil, DivisaoEmpresarial);
    f.field("NumeroOrdem", Opt, NumeroOrdem);
    f.field("QtdCaixas", Req, QtdCaixas);
    f.field("OrdemEspecial", Req, OrdemEspecial);
    f.field("NumeroPedido", Nil, NumeroPedido);
}

void Entrega::fields(net::SoapFields& f)
{
    f.field("Sequencia", Req, Sequencia);
    f.field("Codigo", Opt, Codigo);
    f.field("Referencia", Opt, Referencia);
    f.field("Latitude", Nil, Latitude);
    f.field("Longitude", Nil, Longitude);
    f.field("EstimativaInicio", Req, EstimativaInicio);
    f.field("EstimativaFim", Req, EstimativaFim);
    f.field("Peso", Nil, Peso);
    f.field("Cubagem", Nil, Cubagem);
    f.field("Valor", Nil, Valor);
    f.field("Endereco", Opt, Endereco);
    f.field("Bairro", Opt, Bairro);
    f.field("Cidade", Opt, Cidade);
    f.field("TipoCliente", Opt, TipoCliente);
    f.field("NotasFiscais", Opt, NotasFiscais);
    f.field("QtdCaixas", Req, QtdCaixas);
    f.field("TempoEntrega", Nil, TempoEntrega);
    f.field("IniRecebManha", Opt, IniRecebManha);
    f.field("FimRecebManha", Opt, FimRecebManha);
    f.field("IniRecebTarde", Opt, IniRecebTarde);
    f.field("FimRecebTarde", Opt, FimRecebTarde);
}

void Viagem::fields(net::SoapFields& f)
{
    f.field("Identificador", Opt, Identificador);
    f.field("EstimativaInicio", Req, EstimativaInicio);
    f.field("EstimativaFim", Req, EstimativaFim);
    f.field("IdCliente", Nil, IdCliente);
    f.field("IdEmbarcador", Nil, IdEmbarcador);
    f.field("IdUnidade", Nil, IdUnidade);
    f.field("CNPJUnidade", Opt, CNPJUnidade);
    f.field("IdCooperativa", Nil, IdCooperativa);
    f.field("IdTransportadora", Nil, IdTransportadora);
    f.field("CodigoOrigem", Opt, CodigoOrigem);
    f.field("Origem", Opt, Origem);
    f.field("CodigoDestino", Opt, CodigoDestino);
    f.field("Destino", Opt, Destino);
    f.field("TemperaturaMinima", Nil, TemperaturaMinima);
    f.field("TemperaturaMaxima", Nil, TemperaturaMaxima);
    f.field("Produto", Opt, Produto);
    f.field("Observacoes", Opt, Observacoes);
    f.field("Motorista", Opt, Motorista);
    f.field("Placa", Opt, Placa);
    f.field("FoneMotorista", Opt, FoneMotorista);
    f.field("Tipo", Opt, Tipo);
    f.field("Peso", Nil, Peso);
    f.field("Valor", Nil, Valor);
    f.field("Cubagem", Nil, Cubagem);
    f.field("ViagemPrioritaria", Req, ViagemPrioritaria);
    f.field("Entregas", Opt, Entregas);
    f.field("NumeroOrdemCarregamento", Opt, NumeroOrdemCarregamento);
    f.field("QtdCaixas", Req, QtdCaixas);
    f.field("PossuiOrdemEspecial", Req, PossuiOrdemEspecial);
    f.field("InicioCarregamento", Nil, InicioCarregamento);
    f.field("FimCarregamento", Nil, FimCarregamento);
    f.field("InicioPreFrio", Nil, InicioPreFrio);
}

void Retorno2::fields(net::SoapFields& f)
{
    f.field("Id", Req, Id);
    f.field("Mensagem", Opt, Mensagem);
    f.field("Identificador", Opt, Identificador);
}

namespace {

// The service description's own namespace; a setting may replace it.
constexpr char NamespacePadrao[] = "http://www.ravex.com.br/sivirafull/Service.asmx";

// The arguments of ImportarViagem, in declared order.
class ArgumentosImportarViagem : public net::SoapRecord {
public:
    ArgumentosImportarViagem(const QString& login, const QString& senha, Viagem& viagem)
        : m_viagem(viagem)
    {
        m_login = login;
        m_senha = senha;
    }
    const char* typeName() const override { return "ImportarViagem"; }
    void fields(net::SoapFields& f) override
    {
        f.field("Login", Req, m_login);
        f.field("Senha", Req, m_senha);
        f.field("Viagem", Req, m_viagem);
    }

private:
    net::SoapText m_login;
    net::SoapText m_senha;
    Viagem& m_viagem;
};

class ArgumentosCancelarViagem : public net::SoapRecord {
public:
    ArgumentosCancelarViagem(const QString& login, const QString& senha, std::int32_t idViagem,
                             const QString& identificador, const QString& cnpj, const QString& anomalia)
        : m_idViagem(idViagem)
    {
        m_login = login;
        m_senha = senha;
        m_identificador = identificador;
        m_cnpj = cnpj;
        m_anomalia = anomalia;
    }
    const char* typeName() const override { return "CancelarViagem"; }
    void fields(net::SoapFields& f) override
    {
        f.field("Login", Req, m_login);
        f.field("Senha", Req, m_senha);
        f.field("IdViagem", Req, m_idViagem);
        f.field("Identificador", Req, m_identificador);
        f.field("Cnpj", Req, m_cnpj);
        f.field("Anomalia", Req, m_anomalia);
    }

private:
    net::SoapText m_login;
    net::SoapText m_senha;
    std::int32_t m_idViagem;
    net::SoapText m_identificador;
    net::SoapText m_cnpj;
    net::SoapText m_anomalia;
};

class ProxySiviraFull final : public SiviraFullWebServiceSoap {
public:
    explicit ProxySiviraFull(const QString& endereco)
        : m_cliente(
              net::SoapClient::documentLiteral(QUrl(endereco), NamespaceSiviraFull(),
                                               NamespaceSiviraFull() + QStringLiteral("/%operationName%")))
    {
    }

    std::unique_ptr<Retorno2> ImportarViagem(const QString& Login, const QString& Senha,
                                             Viagem& AViagem) override
    {
        ArgumentosImportarViagem argumentos(Login, Senha, AViagem);
        return chama(QStringLiteral("ImportarViagem"), Senha, argumentos);
    }

    std::unique_ptr<Retorno2> CancelarViagem(const QString& Login, const QString& Senha,
                                             std::int32_t IdViagem, const QString& Identificador,
                                             const QString& Cnpj, const QString& Anomalia) override
    {
        ArgumentosCancelarViagem argumentos(Login, Senha, IdViagem, Identificador, Cnpj, Anomalia);
        return chama(QStringLiteral("CancelarViagem"), Senha, argumentos);
    }

    QByteArray UltimaRequisicao() const override { return m_cliente.lastRequest(); }

private:
    std::unique_ptr<Retorno2> chama(const QString& operacao, const QString& senha,
                                    net::SoapRecord& argumentos)
    {
        // A fault may echo the password: no message shows it.
        if (!senha.isEmpty())
            m_cliente.http().addSecret(senha);
        auto retorno = std::make_unique<Retorno2>();
        m_cliente.call(operacao, argumentos, *retorno);
        return retorno;
    }

    net::SoapClient m_cliente;
};

} // namespace

QString NamespaceSiviraFull()
{
    const QString ambiente = qEnvironmentVariable("KORDA_SIVIRAFULL_NAMESPACE").trimmed();
    if (!ambiente.isEmpty())
        return ambiente;
    const QString ajuste = QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
                               .value(QStringLiteral("Monitoramento/NamespaceSiviraFull"))
                               .toString()
                               .trimmed();
    return ajuste.isEmpty() ? QString::fromLatin1(NamespacePadrao) : ajuste;
}

std::shared_ptr<SiviraFullWebServiceSoap> ObtemSiviraFullSoap(const QString& AEndereco)
{
    return std::make_shared<ProxySiviraFull>(AEndereco);
}

} // namespace sivirafull
