// The trip-monitoring form as the tour opens it from the host's
// "Monitoramento de Viagem" menu, one manifest per provider: "Envia",
// "Resolve" and "Cancela" reach the loopback provider and leave their rows
// in the integration log.

#include "tests/host/HostDemo.h"

#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QPushButton>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Runs one scenario, send, resolve and cancel on the trip-monitoring form, against a table of
// providers, so a new provider needs a new entry and no new test code. Each entry names the menu
// item to open and holds the window title, the memo lines and the log rows it should produce. The
// test presses the three buttons in one opening of the form, copies out what it shows, and
// compares that and the integration log table with the entry.
struct Provedor {
    const char16_t* entrada;
    const char16_t* titulo;
    // The memo's non-blank lines after all three buttons, in order. Authentication repeats per
    // button, so "Executando Autenticação" stands three times in each provider's list.
    QStringList log;
    // What the integration log's rows show: the reply kept (ApisulLog keeps
    // the form's lines there, so its rows show their situation instead).
    const char16_t* retorno;
    // One text per log row, in ID order, as IDENTIFICADOR, CHAVE and the column chosen by retorno,
    // joined by " | ". An empty CHAVE leaves two blanks between the bars, as in Ravex's trip row
    // "INCLUSÃO |  | ".
    QStringList linhas;
};

// WithParamInterface adds GetParam() to the existing host fixture. TestWithParam would bring in a
// second testing::Test base beside the one HostDemoTest already has.
class MonitoramentoDemoTest : public HostDemoTest, public ::testing::WithParamInterface<Provedor> {};

TEST_P(MonitoramentoDemoTest, EnviaResolveECancela)
{
    const Provedor& p = GetParam();
    ui::testing::DialogScript script;
    // Title and memo text are copied out here, so the checks after the form closes do not need the
    // form itself.
    QString titulo;
    QStringList texto;
    script.expectForm<TF_IntegracaoMonitoramentoViagens>([&](TF_IntegracaoMonitoramentoViagens& f) {
        titulo = f.windowTitle();
        // The order matters: the resolve and cancel steps act on the trip this click has sent. For
        // PathFind the send ends by telling the user to press "Resolve" to see whether the trip
        // was released.
        f.btn_Envia->click();
        f.btnCorrige->click();
        // Raises the confirmation whose answer is queued further down, outside this callback. That
        // works because the callback first runs when the menu entry opens the form, after the
        // whole script is set up.
        f.btnCancela->click();
        // The memo is read once, after the last click, so it covers all three operations. Blank
        // lines are dropped, which means a change in spacing alone does not fail the test.
        texto = f.memoRetorno->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        return ui::mrOk;
    });
    // Answering yes lets the cancellation go on; the closing lines of each expected log depend on
    // it.
    script.expect(u"Atenção! Confirma o cancelamento?!"_s).answer(ui::mrYes);
    // The form opens, runs the callback and closes within this call. If it fails, the test stops
    // here, since titulo and texto would have nothing worth comparing.
    ASSERT_TRUE(entrada("B_MonitoramentoViagem", QString::fromUtf16(p.entrada)));
    EXPECT_EQ(script.pending(), 0u);
    // Exactly one message may appear in the whole run, so an unexpected warning from the send or
    // resolve step fails here too.
    EXPECT_EQ(script.texts(), QStringList{u"Atenção! Confirma o cancelamento?!"_s});
    EXPECT_EQ(titulo, QString::fromUtf16(p.titulo));
    EXPECT_EQ(texto, p.log);
    // The column name from retorno replaces %1, since a column cannot be a bound value. The
    // adjacent literals join before arg() runs, so it sees the full statement. There is no WHERE,
    // so the whole table is compared and rows left by anything else would break the match.
    // PathFind, for example, authenticates three times but expects five rows: one for the token,
    // two for the send, one for the resolve and one for the cancellation.
    EXPECT_EQ(linhas(u"SELECT IDENTIFICADOR || ' | ' || CHAVE || ' | ' || %1 FROM KORDA_MAT.INTEGRACAO_LOG "
                     u"ORDER BY ID_INTEGRACAO_LOG"_s.arg(QString::fromUtf16(p.retorno))),
              p.linhas);
}

// Trafegus and Ravex have nothing to resolve once the trip is sent:
// "Resolve" authenticates only.
INSTANTIATE_TEST_SUITE_P(
    Provedores, MonitoramentoDemoTest,
    ::testing::Values(
        Provedor{u"Romaneio 75301 (PathFind)",
                 u"Integração Monioramento de Viagem - PathFind",
                 {u"Executando Autenticação"_s, u"Integração Monitoramento de Viagens.."_s,
                  u"Enviando Carregamento dos Pedidos"_s, u"Carregamento de Pedidos confirmado"_s,
                  u"Enviando Liberação de Viagem"_s,
                  u"Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                  u"Liberada pelo sistema de monitoramento"_s,
                  u"Executando Autenticação"_s, u"Consultando Liberação de Viagem"_s,
                  u"Processo de Liberação de Viagem Concluído"_s, u"Executando Autenticação"_s,
                  u"Cancelando Liberação de Viagem"_s, u"Liberação de Viagem Cancelada"_s},
                 u"MENSAGEM_RETORNO",
                 {u"Atualização Token INCLUSÃO | 75301 | {\"token\":\"******\"}"_s,
                  u"Confirmação de Careregamento Concluído INCLUSÃO | 75301 | {\"message\":\"ok\"}"_s,
                  u"Liberação de Viagem Concluído INCLUSÃO | 75301 | {\"status\":\"PENDING\"}"_s,
                  u"Processo de Liberação de Viagem Concluído INCLUSÃO | 75301 | {\"status\":\"DONE\"}"_s,
                  u"Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO | 75301 | "
                  u"{\"status\":\"REVERTED\"}"_s}},
        Provedor{u"Romaneio 75311 da filial Dourados (Trafegus)",
                 u"Integração Monioramento de Viagem - Trafegus",
                 {u"Executando Autenticação"_s, u"Buscando veículo"_s,
                  u"Veículo encontrado, iniciando atualização do veículo"_s, u"Buscando motorista"_s,
                  u"Motorista encontrado, iniciando atualização do motorista"_s, u"Buscando Transportador"_s,
                  u"Transportador encontrado"_s, u"Enviando Viagem"_s, u"Viagem enviado com sucesso!"_s,
                  u"Efetivando Viagem"_s, u"Viagem Efetivada com sucesso!"_s, u"Executando Autenticação"_s,
                  u"Executando Autenticação"_s, u"CancelarViagem"_s, u"Viagem Cancelada com sucesso!"_s},
                 u"MENSAGEM_RETORNO",
                 {u"BuscarVeiculo Placa: KRD7E53 CONSULTA | 75311 | Sucesso"_s,
                  u"BuscarMotorista Romaneio: 75311 CONSULTA | 75301 | Sucesso"_s,
                  u"BuscarTransportador Romaneio: 75311 CONSULTA | 07.530.100/0001-53 | Sucesso"_s,
                  u"InserirViagem Romaneio: 75311 INCLUSÃO | 75311 | Sucesso"_s,
                  u"Efetivando viagem INCLUSÃO | 75311 | Sucesso"_s,
                  u"Cancelamento viagem INCLUSÃO | 75311 | Sucesso"_s}},
        Provedor{u"Romaneio 75321 da filial Três Lagoas (Ravex)",
                 u"Integração Monioramento de Viagem - Ravex",
                 {u"Executando Autenticação"_s,
                  u"Localizando Viagem Faturada"_s,
                  u"Viagem Faturada não encontrada"_s,
                  u"Enviando Viagem Faturada"_s,
                  u"Viagem Faturada enviada com sucesso"_s,
                  u"Localizando Entrega: 7532101"_s,
                  u"Entrega não encontrada"_s,
                  u"Enviando Entrega"_s,
                  u"Entrega do pedido: 7532101"_s,
                  u"Entrega enviada com sucesso"_s,
                  u"Enviando Notas Fiscais"_s,
                  u"Nota Fiscal Documento: 753211 Série: 1"_s,
                  u"Nota Fiscal enviada com sucesso"_s,
                  u"Enviando Itens da Nota Fiscal"_s,
                  u"Item Nota Fiscal: 75321011"_s,
                  u"Itens da Nota Fiscal enviado com sucesso..."_s,
                  u"Notas Fiscal Concluída"_s,
                  u"Executando Autenticação"_s,
                  u"Executando Autenticação"_s,
                  u"Cancelando Viagem Faturada"_s,
                  u"Viagem Faturada cancelada com sucesso"_s},
                 u"MENSAGEM_RETORNO",
                 {u"Atualização Token INCLUSÃO | 75321 | {\"access_token\":\"******\"}"_s,
                  u"Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO |  | "
                  u"{\"success\":true,\"data\":\"75301\"}"_s,
                  u"Confirmação de Envio de Entrega Concluído INCLUSÃO | 7532101 | "
                  u"{\"success\":true,\"data\":\"EN-1\"}"_s,
                  u"Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO | 7532101 | "
                  u"{\"success\":true,\"data\":\"NF-1\"}"_s,
                  u"Envio Itens da Nota Fiscal Concluído INCLUSÃO | 75321011 | "
                  u"{\"success\":true,\"data\":\"IN-1\"}"_s,
                  u"Cancelamento Viagem Faturada Concluído INCLUSÃO |  | {\"success\":true}"_s}},
        Provedor{u"Romaneio 75331 da filial Naviraí (ApisulLog)",
                 u"Integração Monioramento de Viagem - ApisulLog",
                 {u"Executando Autenticação"_s, u"Enviando Romaneio:75331"_s, u"Código: 1 - SMP gravada"_s,
                  u"SMP Inserido"_s, u"Executando Autenticação"_s, u"Iniciando Busca Romaneio:75331"_s,
                  u"Aprovada"_s, u"Executando Autenticação"_s, u"Cancelando Romaneio:75331"_s,
                  u"Cancelamento SMP Concluído"_s},
                 u"SITUACAO",
                 {u"InsereSMP INCLUSÃO | 75331 | Integração Concluida"_s,
                  u"BuscaSMP INCLUSÃO | 75331 | Integração Concluida"_s,
                  u"CancelamentoSMP INCLUSÃO | 75331 | Integração Concluida"_s}}));

} // namespace
