#include "module/integration/U_ViagemMonitoramento.h"

#include "module/integration/SiviraFullWebService.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"

#include <QCoreApplication>
#include <QTextEdit>

#include <memory>

using namespace sivirafull;

namespace {

const QString FalhaEnvio = QStringLiteral("Falha no envio do XML. Erro: ");

// The company's trip-service parameters, read afresh by every call.
struct ParametrosViagem {
    bool ativo = false; // the switch is 1 and the provider is "R"
    QString url, usuario, senha, codigoCancelamento;
};

ParametrosViagem LeParametros(double ACodigoEmpresa)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral(
        "SELECT UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, WEB_SERVICE_URL, WEB_SERVICE_USUARIO,\n"
        "       WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO\n"
        "  FROM KORDA_VEN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :codigo_empresa"));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(ACodigoEmpresa);
    q.Open();
    ParametrosViagem p;
    if (q.IsEmpty())
        return p;
    const auto f = [&q](const char* nome) -> const db::Field& {
        return q.FieldByName(QString::fromLatin1(nome));
    };
    p.ativo = f("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() == 1 && f("LAYOUT_INTEGRACAO").AsString() == u"R";
    p.url = f("WEB_SERVICE_URL").AsString().trimmed();
    p.usuario = f("WEB_SERVICE_USUARIO").AsString();
    p.senha = f("WEB_SERVICE_SENHA").AsString();
    p.codigoCancelamento = f("CODIGO_CANCELAMENTO").AsString();
    return p;
}

// The parameter checks of both operations, in order; the first failure's
// message, or empty.
QString FaltaParametro(const ParametrosViagem& p)
{
    if (p.url.isEmpty())
        return QStringLiteral("URL do webservice não está parametrizado!");
    if (p.usuario.trimmed().isEmpty())
        return QStringLiteral("O Usuário do webservice não está parametrizado!");
    if (p.senha.trimmed().isEmpty())
        return QStringLiteral("A Senha do webservice não está parametrizado!");
    return {};
}

} // namespace

QString NomeServico(TServico AServico)
{
    return AServico == TServico::ImportarViagem ? QStringLiteral("ImportarViagem")
                                                : QStringLiteral("CancelarViagem");
}

void EnviaViagemMonitoramento(QString& XMLEnvio, QString& XMLRetorno, std::int32_t& Codigo,
                              double CodigoEmpresa, double SequencialRomaneio, bool Grava, QString& Mensagem)
{
    Mensagem.clear();
    XMLEnvio.clear();
    XMLRetorno.clear();
    const ParametrosViagem p = LeParametros(CodigoEmpresa);
    Codigo = -1;
    if (!p.ativo)
        return;
    Mensagem = FaltaParametro(p);
    if (!Mensagem.isEmpty())
        return;
    try {
        const std::shared_ptr<SiviraFullWebServiceSoap> servico = ObtemSiviraFullSoap(p.url);
        Viagem viagem;
        // An empty trip would reach the provider as a trip of nothing.
        if (!PreencheViagemMonitoramento(viagem, SequencialRomaneio))
            throw Excecao(
                QStringLiteral("Romaneio %1 sem os dados da viagem (empresa, CEP, cidade, parâmetros "
                               "comerciais ou região de venda).")
                    .arg(rtl::IntToStr(static_cast<std::int64_t>(SequencialRomaneio))));
        XMLEnvio = GeraXMLMonitoramento(viagem, p.usuario, TServico::ImportarViagem, false, p.url);
        std::unique_ptr<Retorno2> retorno = servico->ImportarViagem(p.usuario, p.senha, viagem);
        XMLRetorno = GeraXMLMonitoramento(*retorno, QString(), TServico::ImportarViagem, true, p.url);
        Codigo = retorno->Id;
        Mensagem = rtl::IntToStr(retorno->Id) + QStringLiteral(" - ") + retorno->Mensagem.value();
        retorno.reset();
        if (Grava)
            GravaEnvioMonitoramento(XMLEnvio, XMLRetorno, Codigo, SequencialRomaneio);
    } catch (const std::exception& e) {
        Mensagem = FalhaEnvio + MensagemDe(e);
    }
}

void CancelaViagemMonitoramento(std::int32_t IdViagem, const QString& Identificador, const QString& Cnpj,
                                double CodigoEmpresa, QString& XMLRetorno, std::int32_t& Codigo, bool Grava,
                                QString& Mensagem)
{
    Mensagem.clear();
    XMLRetorno.clear();
    const ParametrosViagem p = LeParametros(CodigoEmpresa);
    Codigo = -1;
    if (!p.ativo)
        return;
    Mensagem = FaltaParametro(p);
    if (!Mensagem.isEmpty())
        return;
    try {
        // Read before the call: a manifest number that is no number must
        // not leave a trip cancelled at the provider and active here.
        const double romaneio = Grava ? rtl::StrToFloat(Identificador) : 0;
        const std::shared_ptr<SiviraFullWebServiceSoap> servico = ObtemSiviraFullSoap(p.url);
        std::unique_ptr<Retorno2> retorno =
            servico->CancelarViagem(p.usuario, p.senha, IdViagem, Identificador, Cnpj, p.codigoCancelamento);
        XMLRetorno = GeraXMLMonitoramento(*retorno, QString(), TServico::CancelarViagem, true, p.url);
        Codigo = retorno->Id;
        Mensagem = rtl::IntToStr(retorno->Id) + QStringLiteral(" - ") + retorno->Mensagem.value();
        retorno.reset();
        if (Grava)
            GravaCancelamentoMonitoramento(Codigo, romaneio);
    } catch (const std::exception& e) {
        Mensagem = FalhaEnvio + MensagemDe(e);
    }
}

void GravaEnvioMonitoramento(const QString& AXMLEnvio, const QString& AXMLRetorno, std::int32_t ACodigo,
                             double ASequencialRomaneio)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("UPDATE KORDA_VEN.ROMANEIO\n"
                             "   SET XML_ENVIO_MONITORAMENTO = :xml_envio,\n"
                             "       XML_RETORNO_MONITORAMENTO = :xml_retorno,\n"
                             "       STATUS_MONITORAMENTO = :status,\n"
                             "       DATA_ENVIO_MONITORAMENTO = :data_envio,\n"
                             "       USUARIO_ENVIO_MONITORAMENTO = :usuario_envio,\n"
                             "       PROTOCOLO_ENVIO_MONI = :protocolo\n"
                             " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio"));
    q.ParamByName(QStringLiteral("xml_envio")).SetAsMemo(AXMLEnvio);
    q.ParamByName(QStringLiteral("xml_retorno")).SetAsMemo(AXMLRetorno);
    if (ACodigo > 0) {
        q.ParamByName(QStringLiteral("status")).SetAsString(QStringLiteral("A"));
        q.ParamByName(QStringLiteral("data_envio")).SetAsDateTime(DataHoraServidor());
        q.ParamByName(QStringLiteral("usuario_envio")).SetAsString(UsuarioBanco());
        q.ParamByName(QStringLiteral("protocolo")).SetAsInteger(ACodigo);
    } else {
        q.ParamByName(QStringLiteral("status")).SetAsString(QStringLiteral("P"));
        q.ParamByName(QStringLiteral("data_envio")).Clear();
        q.ParamByName(QStringLiteral("usuario_envio")).Clear();
        q.ParamByName(QStringLiteral("protocolo")).Clear();
    }
    q.ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(ASequencialRomaneio);
    q.ExecSQL();
}

void GravaCancelamentoMonitoramento(std::int32_t ACodigo, double ASequencialRomaneio)
{
    // A refused cancellation leaves the trip as it was: it is still active
    // at the provider, and clearing it would send it again as a new trip.
    if (ACodigo <= 0)
        return;
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("UPDATE KORDA_VEN.ROMANEIO\n"
                             "   SET STATUS_MONITORAMENTO = 'C',\n"
                             "       DATA_CANCELAMENTO_MONI = :data_cancelamento,\n"
                             "       USUARIO_CANCELAMENTO_MONI = :usuario_cancelamento\n"
                             " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio"));
    q.ParamByName(QStringLiteral("data_cancelamento")).SetAsDateTime(DataHoraServidor());
    q.ParamByName(QStringLiteral("usuario_cancelamento")).SetAsString(UsuarioBanco());
    q.ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(ASequencialRomaneio);
    q.ExecSQL();
}

void ExibeLogMonitoramento(QTextEdit& ALog, const QString& ATexto, ui::TColor ACor)
{
    ALog.setTextColor(ui::toQColor(ACor));
    ALog.setFontWeight(ACor == ui::clBlack ? QFont::Normal : QFont::Bold);
    ALog.append(ATexto);
    if (ALog.isVisible() && ALog.isEnabled() && ALog.focusPolicy() != Qt::NoFocus)
        ALog.setFocus();
    ALog.repaint();
    // Each line shows while a long batch runs.
    QCoreApplication::processEvents();
}
