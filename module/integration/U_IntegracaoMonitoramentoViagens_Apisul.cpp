/*
 * Sends a manifest to the ApisulLog trip-risk service as an SMP, looks up the SMP already stored
 * for it, or cancels that SMP, with one button handler per action. A handler checks the manifest's
 * status query, loads the token shared by the SOAP calls, makes its call and lets
 * TransacaoSMPRecusada judge the reply before the database is touched. GravaSMP then stores or
 * clears the SMP on the manifest, and RegistraLogSMP records the outcome. Q_ParametrosIntegracao
 * and Q_Parametros are read here without being opened, so both must already stand on the right row
 * when a handler runs.
 */
#include "module/framework/Excecao.h"
#include "module/integration/ISMP.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_ApisulSql.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/Secrets.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include <cmath>

namespace monitoramentoapisul {

// Shared by the search and cancel handlers, which both stop with this text when the status query
// has no SMP number.
const QString SemSMP = QStringLiteral("Romaneio não possui SMP, necessita ser enviado");

// "Código: <n>" + separator + the message, for each entry of a reply list.
void exibeMensagens(TF_IntegracaoMonitoramentoViagens& form, net::SoapList<ismp::RetornoMensagem>& lista,
                    const QString& separador, ui::TColor cor)
{
    // An entry without a code is shown with 0. With code 12 and the separator " - ", the line
    // reads "Código: 12 - " followed by the message.
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const ismp::RetornoMensagem& m = lista[i];
        form.exibirLog(QStringLiteral("Código: ") + QString::number(m.Codigo.value_or(0)) + separador +
                           m.Mensagem.value(),
                       cor);
    }
}

// The address the SMP names for a point: street, "," and number; a delivery
// place's stays within 50 characters, the street giving way.
QString endereco(const QString& rua, const QString& numero, bool limita)
{
    const QString r = rua.trimmed();
    const QString n = numero.trimmed();
    // The 1 counts the comma. A street of 60 characters with number "123" is cut to 49 - 3 = 46,
    // which gives 46 + 1 + 3 = 50. A street of 48 is cut to 48 - 3 = 45, giving 49, so the result
    // can fall a little short of the limit.
    if (limita && r.size() + 1 + n.size() > 50)
        return r.left(int(r.left(49).size() - n.size())) + u',' + n;
    return r + u',' + n;
}

QString texto(const db::Query* q, const char* campo)
{
    return q->FieldByName(QString::fromLatin1(campo)).AsString();
}

bool nulo(const db::Query* q, const char* campo)
{
    return q->FieldByName(QString::fromLatin1(campo)).IsNull();
}

// The start of the trip as an xs:dateTime with the state's offset: a fixed
// "hh:nn:ss" keeps the text valid whatever the workstation's time format.
QDateTime inicioViagem(const db::Query* romaneio)
{
    // Date and time come from two columns, each a day count whose fraction is the time of day.
    // Only the whole part of DATA_SAIDA and the fraction of HORARIO_SAIDA are used: an hour stored
    // as 45000.75 leaves 0.75 and is written as 18:00:00.
    const double data = romaneio->FieldByName(QStringLiteral("DATA_SAIDA")).AsDateTime();
    const double hora = romaneio->FieldByName(QStringLiteral("HORARIO_SAIDA")).AsDateTime();
    const QString textoData = rtl::FormatDateTime(u"yyyy-mm-dd", data) + u'T' +
                              rtl::FormatDateTime(u"hh:nn:ss", hora - std::floor(hora)) +
                              QStringLiteral(".000") + texto(romaneio, "FUSO_HORARIO").trimmed();
    const QDateTime valor = net::soapDateTimeKeepingOffset(textoData);
    // A missing or malformed offset in FUSO_HORARIO may show up here as an invalid value, so the
    // message quotes the whole text that was built. In the send handler the exception reaches the
    // outer catch and nothing is sent.
    if (!valor.isValid())
        throw Excecao(QStringLiteral("'%1' não é uma data e hora XML válida").arg(textoData));
    return valor;
}

} // namespace monitoramentoapisul

// Keeps the outgoing envelope as text in mmRequest, where RequisicaoSMP reads it back when a log
// row needs the request.
void TF_IntegracaoMonitoramentoViagens::HTTPRIOBeforeExecute(const QByteArray& SOAPRequest)
{
    mmRequest->setPlainText(QString::fromUtf8(SOAPRequest));
}

QString TF_IntegracaoMonitoramentoViagens::TextoPainel() const
{
    return memoRetorno->toPlainText();
}

// The request as it is kept in the log: the token's value masked.
QString TF_IntegracaoMonitoramentoViagens::RequisicaoSMP() const
{
    // Both tags are captured so that they survive the replacement, with or without a namespace
    // prefix: in <ns1:token>123</ns1:token> only the 123 gives way to the mask. The work is done
    // on a copy of the text, and mmRequest keeps its content.
    static const QRegularExpression elemento(
        QStringLiteral("(<(?:[\\w.-]+:)?token>)[^<]*(</(?:[\\w.-]+:)?token>)"));
    QString texto = mmRequest->toPlainText();
    return texto.replace(elemento, QStringLiteral("\\1") + QString::fromUtf16(net::maskedSecret) +
                                       QStringLiteral("\\2"));
}

// Loads the member that InsereSMP, BuscaSMP and CancelaSMP receive as their token, so it has to
// run before any of them. The stored text is converted to an integer, hence the TOKEN column must
// hold a plain number.
void TF_IntegracaoMonitoramentoViagens::LeTokenSMP()
{
    const QString texto = Q_ParametrosIntegracao->FieldByName(QStringLiteral("TOKEN")).AsString();
    token = rtl::StrToInt(texto);
}

// Adds what the log rows of all three actions have in common: the resource name and API id from
// the open parameter row, and the manifest number. AEnvio is empty for search and cancel, which
// log no request text.
void TF_IntegracaoMonitoramentoViagens::RegistraLogSMP(const QString& AIdentificador, const QString& ARetorno,
                                                       const QString& AEnvio, int AStatus)
{
    RegistraLogIntegracao(Q_ParametrosIntegracao->FieldByName(QStringLiteral("NOME_RECURSO")).AsString(), 0,
                          AIdentificador, ARetorno, AEnvio, RomaneioTexto(), AStatus,
                          Q_ParametrosIntegracao->FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsFloat());
}

// Writes the monitoring status and the SMP together in one UPDATE, so the two cannot drift apart.
// An empty ASmp becomes NULL in the column; otherwise the text has the form number/year, such as
// "123/2024".
void TF_IntegracaoMonitoramentoViagens::GravaSMP(const QString& AStatus, const QString& ASmp)
{
    db::Params p;
    p.CreateParam(QStringLiteral("status")).SetAsString(AStatus);
    if (ASmp.isEmpty())
        p.CreateParam(QStringLiteral("smp")).Clear();
    else
        p.CreateParam(QStringLiteral("smp")).SetAsString(ASmp);
    // The statement finds its row by the manifest number alone, so vSequencialRomaneio must still
    // be the manifest the handler has checked.
    p.CreateParam(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
    m_banco->Execute(QString::fromUtf8(apisulsql::GravaSMP), p);
}

// Common ending for a SOAP call that threw: the error is shown, logged, and the handler is left
// through Abort. It must not return to its caller, because the callers dereference their reply
// pointer right after the catch, and that pointer is still null.
void TF_IntegracaoMonitoramentoViagens::FalhaChamadaSMP(const QString& AIdentificador,
                                                        const std::exception& AErro, int AStatus,
                                                        const QString& AEnvio)
{
    const QString linha = QStringLiteral("Erro: ") + MensagemDe(AErro);
    exibirLog(linha, ui::clRed);
    RegistraLogSMP(AIdentificador, linha, AEnvio, AStatus);
    rtl::Abort();
}

// Returns true when the service refused the transaction, after showing its error messages and
// writing a log row with status 400; the caller then only has to return. A reply without the
// TransacaoOk flag counts as refused.
bool TF_IntegracaoMonitoramentoViagens::TransacaoSMPRecusada(ismp::RetornoModelo& ARetorno,
                                                             const QString& AIdentificador,
                                                             const QString& AEnvio)
{
    if (ARetorno.TransacaoOk.value_or(false))
        return false;
    monitoramentoapisul::exibeMensagens(*this, ARetorno.MensagensErro, QStringLiteral(" - Mensagem: "),
                                        ui::clRed);
    RegistraLogSMP(AIdentificador, TextoPainel(), AEnvio, 400);
    return true;
}

void TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick(QObject*)
{
    using namespace monitoramentoapisul;
    AbreRomaneio(Q_ValidaStatusRomaneio);
    // A manifest that already has an SMP year is not sent again. The test comes before the token
    // is read and the request is built, so this path has no side effect beyond the message.
    if (!Q_ValidaStatusRomaneio->IsEmpty() && !nulo(Q_ValidaStatusRomaneio, "ANOSMP")) {
        exibirLog(QStringLiteral("Romaneio já possui SMP"), ui::clGreen);
        return;
    }
    const QString insere = QStringLiteral("InsereSMP");
    // This outer block covers reading the token, the queries, building the request and storing the
    // result. The inner block further down covers the remote call alone.
    try {
        exibirLog(QStringLiteral("Enviando Romaneio:") + RomaneioTexto(), ui::clBlack);
        LeTokenSMP();

        AbreRomaneio(Q_RomaneioApisul);
        ismp::SMPModeloIntegracao smp;
        smp.DataInicioViagem = inicioViagem(Q_RomaneioApisul);
        // The query is closed before its parameter changes and then opened again, so that it runs
        // for this manifest's operation type. If no row is found, the integration code sent is 0.
        Q_TipoOPeracaoApisul->Close();
        Q_TipoOPeracaoApisul->ParamByName(QStringLiteral("id"))
            .SetAsFloat(Q_RomaneioApisul->FieldByName(QStringLiteral("ID_TIPO_OPERACAO_TRANSP")).AsFloat());
        Q_TipoOPeracaoApisul->Open();
        smp.IdTipoOperacao = std::int16_t(
            Q_TipoOPeracaoApisul->IsEmpty()
                ? 0
                : Q_TipoOPeracaoApisul->FieldByName(QStringLiteral("CODIGO_INTEGRACAO_APISULLOG"))
                      .AsInteger());
        smp.CNPJEmbarcador = texto(Q_Parametros, "CNPJ_EMBARCADOR_APISULLOG");
        smp.CNPJTransportadora = texto(Q_RomaneioApisul, "TRANSPORTADORA_CNPJ");
        smp.Observacao = texto(Q_RomaneioApisul, "OBSERVACOES");

        AbreRomaneio(Q_VeiculoApisul);
        if (!Q_VeiculoApisul->IsEmpty()) {
            for (Q_VeiculoApisul->First(); !Q_VeiculoApisul->Eof(); Q_VeiculoApisul->Next()) {
                // The list hands back a reference of a more general type, so it is cast to the
                // type whose fields are filled. The new element is already in the request, and
                // nothing has to be added afterwards.
                auto& v = static_cast<ismp::VeiculoModeloIntegracao&>(smp.Veiculos.append());
                const QString tipo = texto(Q_VeiculoApisul, "TIPO");
                v.EmitenteCNPJ = texto(Q_VeiculoApisul, "TRANSPORTADORA_CNPJ");
                // The query labels each row with the manifest column its plate came from: the
                // vehicle gets classification 1, and both trailers get 2.
                if (tipo == u"PLACA_VEICULO")
                    v.IdTipoClassificacao = 1;
                else if (tipo == u"PLACA_CARRETA" || tipo == u"PLACA_CARRETA2")
                    v.IdTipoClassificacao = 2;
                v.TipoVeiculo = texto(Q_VeiculoApisul, "TIPOFROTA");
                v.IdPerfil = 1;
                v.IdTipoFaturamento = 2;
                v.Placa = texto(Q_VeiculoApisul, "PLACA");
                v.Autonomo = true;
                // The query joins all plate rows to the equipment of the same CODIGO_VEICULO, so
                // trailer rows repeat the vehicle's tracker columns. Adding the tracker to the
                // vehicle row alone keeps it from being sent up to three times.
                if (tipo == u"PLACA_VEICULO") {
                    auto& r = static_cast<ismp::RastreadorModeloIntegracao&>(v.Rastreadores.append());
                    r.IdFabricante = std::int32_t(
                        Q_VeiculoApisul->FieldByName(QStringLiteral("ID_FABRICANTE")).AsInteger());
                    r.EmitenteCNPJ = texto(Q_VeiculoApisul, "TRANSPORTADORA_CNPJ");
                    r.Numero = texto(Q_VeiculoApisul, "RASTREADOR");
                    r.IdTipoComunicacao = std::uint8_t(
                        Q_VeiculoApisul->FieldByName(QStringLiteral("ID_TIPO_COMUNICACAO")).AsInteger());
                }
            }
        }

        AbreRomaneio(Q_MotoristaApisul);
        if (!Q_MotoristaApisul->IsEmpty()) {
            for (Q_MotoristaApisul->First(); !Q_MotoristaApisul->Eof(); Q_MotoristaApisul->Next()) {
                auto& m = static_cast<ismp::MotoristaModeloIntegracao&>(smp.Motoristas.append());
                m.Nome = texto(Q_MotoristaApisul, "NOME");
                m.IdTipoMotorista = 1;
                m.NumeroDocumento = texto(Q_MotoristaApisul, "CPF_CNPJ");
                // An entity type of "J" gives document type 2, and any other value gives 1.
                m.IdTipoDocumento = std::int16_t(texto(Q_MotoristaApisul, "TIPO_ENTIDADE") == u"J" ? 2 : 1);
            }
        }

        AbreRomaneio(Q_LocalEntregaApisul);
        // Position decides the role of a point. The query sorts the company's row first, so i = 0
        // is the starting point: type 1, address not shortened, no cargo. Later rows are
        // deliveries: type 2, address limited, one cargo entry. A change to the query's ORDER BY
        // would therefore change which point is the start.
        int i = 0;
        for (Q_LocalEntregaApisul->First(); !Q_LocalEntregaApisul->Eof(); Q_LocalEntregaApisul->Next(), ++i) {
            auto& p = static_cast<ismp::SMPPontoModeloIntegracao&>(smp.Pontos.append());
            const QString nome = texto(Q_LocalEntregaApisul, "NOME");
            p.Identificador = texto(Q_LocalEntregaApisul, "CODIGO") + QStringLiteral(" - ") + nome;
            p.Apelido = nome;
            p.Endereco = endereco(texto(Q_LocalEntregaApisul, "ENDERECO"),
                                  texto(Q_LocalEntregaApisul, "NUMERO"), i > 0);
            p.Cidade = texto(Q_LocalEntregaApisul, "CIDADE");
            p.Estado = texto(Q_LocalEntregaApisul, "ESTADO");
            p.Pais = QStringLiteral("BR");
            p.CEP = texto(Q_LocalEntregaApisul, "CEP");
            p.TempoPermanencia = 1;
            p.IdTipoPontoSMP = std::uint8_t(i == 0 ? 1 : 2);
            if (i > 0) {
                auto& c = static_cast<ismp::SMPPontoCargaModeloIntegracao&>(p.Cargas.append());
                c.Projeto = texto(Q_LocalEntregaApisul, "PROJETO");
                c.TipoCarga = texto(Q_LocalEntregaApisul, "TIPO_CARGA");
                QString valor = texto(Q_LocalEntregaApisul, "VALOR");
                // The value travels as text with a decimal point, whatever separator the field's
                // text uses: "1234,56" becomes "1234.56". Only the first comma is replaced, so the
                // text must carry no thousands separators.
                if (const qsizetype virgula = valor.indexOf(u','); virgula >= 0)
                    valor[virgula] = u'.';
                c.ValorCarga = valor;
            }
        }

        std::unique_ptr<ismp::RetornoInsereSMP> retorno;
        try {
            retorno = ismp::ObtemClienteSMP(false, {}, HTTPRIO.get())->InsereSMP(token, &smp);
        } catch (const std::exception& e) {
            FalhaChamadaSMP(insere, e, 500, RequisicaoSMP());
        }
        if (TransacaoSMPRecusada(*retorno, insere, RequisicaoSMP()))
            return;
        // The fallback 0 serves only to build the text. It does not reach the table, because
        // GravaSMP below runs only when both number and year are present.
        const QString numero = QString::number(retorno->NumeroSMP.value_or(0));
        const QString ano = QString::number(retorno->AnoSMP.value_or(0));
        exibeMensagens(*this, retorno->MensagensSucesso, QStringLiteral(" - "), ui::clGreen);
        // The service has the SMP once it answers with its number and year,
        // with or without a success message: keeping it is what stops a
        // second SMP for the same manifest.
        if (retorno->NumeroSMP && retorno->AnoSMP)
            GravaSMP(QStringLiteral("7"), numero + u'/' + ano);
        exibeMensagens(*this, retorno->MensagensAviso, QStringLiteral(" - "), ui::clBlue);
        exibirLog(QStringLiteral("SMP Inserido"), ui::clGreen);
        // The panel is read after the success and warning messages have been issued, so the row is
        // written last on the normal path.
        RegistraLogSMP(insere, TextoPainel(), RequisicaoSMP(), 200);
    } catch (const std::exception& e) {
        const QString linha = QStringLiteral("Erro: ") + MensagemDe(e);
        exibirLog(linha, ui::clRed);
        RegistraLogSMP(insere, linha, RequisicaoSMP(), 500);
    }
}

void TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick(QObject*)
{
    using namespace monitoramentoapisul;
    AbreRomaneio(Q_ValidaStatusRomaneio);
    // Search needs a stored number to ask for, so a manifest without one ends here, before the
    // token is read.
    if (Q_ValidaStatusRomaneio->IsEmpty() || nulo(Q_ValidaStatusRomaneio, "NUMEROSMP")) {
        exibirLog(SemSMP, ui::clBlue);
        return;
    }
    exibirLog(QStringLiteral("Iniciando Busca Romaneio:") + RomaneioTexto(), ui::clBlack);
    LeTokenSMP();
    ismp::BuscaSMPModeloIntegracao busca;
    busca.NumeroSMP = rtl::StrToInt(texto(Q_ValidaStatusRomaneio, "NUMEROSMP"));
    busca.AnoSMP = std::int16_t(rtl::StrToInt(texto(Q_ValidaStatusRomaneio, "ANOSMP")));
    const QString identificador = QStringLiteral("BuscaSMP");
    std::unique_ptr<ismp::RetornoBuscaSMP> retorno;
    try {
        retorno = ismp::ObtemClienteSMP()->BuscaSMP(token, &busca);
    } catch (const std::exception& e) {
        FalhaChamadaSMP(identificador, e, 500, {});
    }
    if (TransacaoSMPRecusada(*retorno, identificador, {}))
        return;
    if (ismp::SMPModeloIntegracao* smp = retorno->SMP.get()) {
        const QString status = smp->Status.value();
        exibirLog(status, ui::clGreen);
        // In these three states the stored SMP is dropped and the status goes back to "0". The
        // comparison is exact, accents and capitals included, and any other state is just shown
        // and leaves the manifest unchanged.
        if (status == u"Cancelada" || status == u"Não aprovada" || status == u"Recusada") {
            exibirLog(QStringLiteral("Executando update para reutilização do SMP"), ui::clBlue);
            GravaSMP(QStringLiteral("0"), {});
            exibirLog(QStringLiteral("Update concluído"), ui::clGreen);
        }
    } else {
        // Nothing to judge the request by: the manifest stays as it is.
        exibirLog(QStringLiteral("SMP não retornado na busca"), ui::clBlue);
    }
    RegistraLogSMP(identificador, TextoPainel(), {}, 200);
}

void TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick(QObject*)
{
    using namespace monitoramentoapisul;
    LeTokenSMP();
    AbreRomaneio(Q_ValidaStatusRomaneio);
    if (Q_ValidaStatusRomaneio->IsEmpty() || nulo(Q_ValidaStatusRomaneio, "NUMEROSMP")) {
        exibirLog(SemSMP, ui::clBlue);
        return;
    }
    exibirLog(QStringLiteral("Cancelando Romaneio:") + RomaneioTexto(), ui::clBlack);
    ismp::CancelaSMPModeloIntegracao cancela;
    cancela.NumeroSMP = rtl::StrToInt(texto(Q_ValidaStatusRomaneio, "NUMEROSMP"));
    cancela.AnoSMP = std::int16_t(rtl::StrToInt(texto(Q_ValidaStatusRomaneio, "ANOSMP")));
    const QString identificador = QStringLiteral("CancelamentoSMP");
    std::unique_ptr<ismp::RetornoCancelaSMP> retorno;
    try {
        retorno = ismp::ObtemClienteSMP()->CancelaSMP(token, &cancela);
    } catch (const std::exception& e) {
        FalhaChamadaSMP(identificador, e, 400, {});
    }
    if (TransacaoSMPRecusada(*retorno, identificador, {}))
        return;
    // Acceptance of the transaction is not yet a cancellation: the reply must also confirm it
    // through SMPCancelada. A missing flag counts as not cancelled, and the stored SMP is then
    // kept.
    if (!retorno->SMPCancelada.value_or(false))
        return;
    GravaSMP(QStringLiteral("0"), {});
    // The panel text is taken at this moment, so the completion message issued on the next line
    // comes too late to be part of the logged text.
    RegistraLogSMP(identificador, TextoPainel(), {}, 200);
    exibirLog(QStringLiteral("Cancelamento SMP Concluído"), ui::clGreen);
}
