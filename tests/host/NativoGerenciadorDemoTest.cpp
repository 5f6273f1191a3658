// Company 7's documents in the in-process manager, as the README's tour
// walks them: the host window's "Gerenciador e-Doc" menu entry chosen, the
// manager's buttons pressed, and what was stored, printed or queued read
// back. (The file sorts after HostTest.cpp, whose first case must be the
// program's first load of the module.)

#include "hostdb/standins/ExpedicaoStandIns.h"
#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/host/HostDemoFixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

class HostNativoTest : public HostDemoTest {
protected:
    void SetUp() override
    {
        HostDemoTest::SetUp();
        // The stand-ins' records are kept by connection.
        hostdb::clearSupplierPay(static_cast<sqlite3*>(session.handle()));
        hostdb::clearExpedicao(static_cast<sqlite3*>(session.handle()));
    }
    // The entry chosen, `acoes` run on the manager it opens, then closed.
    void abre(const QString& entrada, const std::function<void(TF_eDoc_Nativo&)>& acoes)
    {
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            // The receipt queries' pauses need no real time here.
            t.aguardar = [](int) {};
            acoes(t);
            for (const TLinhaLogEdoc& l : t.nucleo().log())
                log << l.texto;
            return ui::mrOk;
        });
        ASSERT_TRUE(gerenciador(entrada)) << entrada.toStdString();
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | "_s).toStdString();
        EXPECT_EQ(errors.join(u" | "_s).toStdString(), "");
    }

    // "Envia", then "Preview" once the log says `autorizado`: the page shown.
    QStringList enviaEVe(const QString& entrada, const QString& autorizado)
    {
        abre(entrada, [](TF_eDoc_Nativo& t) {
            t.btnEnvia->click();
            t.btnPreview->click();
        });
        EXPECT_TRUE(log.contains(autorizado)) << log.join(u'\n').toStdString();
        return previewAberto();
    }
    // A column of the row `deOnde` ("TABLE WHERE ...") names.
    QString campo(const char16_t* coluna, const QString& deOnde)
    {
        return valor(u"SELECT "_s + QString::fromUtf16(coluna) + u" FROM "_s + deOnde);
    }

    // The lines of the one PDF the preview opened, in the order they were
    // drawn, each with its blanks folded.
    QStringList previewAberto()
    {
        if (shell.opened().size() != 1)
            return {u"(%1 arquivos abertos)"_s.arg(shell.opened().size())};
        QStringList linhas;
        for (const QString& l : pdfText(shell.opened().first()).split(u'\n'))
            linhas << l.simplified();
        return linhas;
    }
    void temLinha(const QStringList& pagina, const QString& texto)
    {
        EXPECT_TRUE(pagina.contains(texto)) << texto.toStdString() << "\n"
                                            << pagina.join(u'\n').toStdString();
    }

    os::RecordingShell shell;
    Script script;
    QStringList log;
};

// A date-time of the authority's XML as the auxiliary documents print it.
QString dataHora(const QString& xml, const QString& tag)
{
    const QRegularExpressionMatch m = QRegularExpression(u"<%1>([^<]+)</%1>"_s.arg(tag)).match(xml);
    const QDateTime quando = QDateTime::fromString(m.captured(1).left(19), Qt::ISODate);
    return quando.isValid() ? quando.toString(u"dd/MM/yyyy hh:mm"_s) : u"(sem %1)"_s.arg(tag);
}

// The authorised XML as the authority's schema has it, authorised after
// its issue, to the second.
void autorizadoDepoisDaEmissao(const QString& xml, edoc::SchemaKind tipo)
{
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), tipo).toStdString(), "");
    const auto instante = [&xml](const QString& tag) {
        return QRegularExpression(u"<%1>([^<]{19})"_s.arg(tag)).match(xml).captured(1);
    };
    EXPECT_LT(instante(u"dhEmi"_s), instante(u"dhRecbto"_s)) << xml.toStdString();
}

// A 44-digit key as the auxiliary documents print it, in groups of four.
QString chaveEmGrupos(const QString& chave)
{
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(u' ');
}

// The line drawn after `legenda` on the page.
QString depois(const QStringList& pagina, const QString& legenda)
{
    const qsizetype i = pagina.indexOf(legenda);
    return i >= 0 && i + 1 < pagina.size() ? pagina[i + 1] : u"(sem "_s + legenda + u')';
}

// "Envia" then "Preview" on the branch's manifest: the authorised DAMDFE
// with the issuer, the key, the protocol, the cargo and the issue and
// authorisation as dd/mm/aaaa hh:mm.
TEST_F(HostNativoTest, DamdfeDoMDFe7201DepoisDoEnvio)
{
    const QStringList pagina = enviaEVe(u"MDF-e 7201 da filial Curitiba (componentes, em digitação)"_s,
                                        u"MDFe: 7201 : Resultado: 100  Autorizado o uso do MDF-e"_s);
    const QString mdfe = u"KORDA_FIS.MDFE WHERE NUMERO_MDFE = 7201"_s;
    const QString xml = campo(u"ARQUIVO_MDFE", mdfe);
    autorizadoDepoisDaEmissao(xml, edoc::SchemaKind::MdfeProc);
    temLinha(pagina, u"Korda Demonstração - Filial Curitiba"_s);
    temLinha(pagina, u"CNPJ: 12.345.678/0002-76 IE: 9044016688"_s);
    temLinha(pagina, u"Rua XV de Novembro, 1500 - Centro"_s);
    EXPECT_EQ(depois(pagina, u"CHAVE DE ACESSO"_s), chaveEmGrupos(campo(u"CHAVE_ACESSO", mdfe)));
    EXPECT_EQ(depois(pagina, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s),
              campo(u"NUMERO_PROTOCOLO", mdfe) + u" - "_s + dataHora(xml, u"dhRecbto"_s));
    EXPECT_EQ(depois(pagina, u"NÚMERO"_s), u"7201"_s);
    EXPECT_EQ(depois(pagina, u"FL DATA E HORA DE EMISSÃO"_s), dataHora(xml, u"dhEmi"_s));
    // NF-e 7101's 3.480,00 and its 186 kg gross (the weight goes out with
    // the ten-thousandth its text adds).
    EXPECT_EQ(depois(pagina, u"VALOR TOTAL DA CARGA (R$)"_s), u"3.480,00"_s);
    temLinha(pagina, u"186,0001"_s);
    temLinha(pagina, u"NF-e "_s +
                         chaveEmGrupos(
                             campo(u"CHAVE_ACESSO", u"KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9101"_s)) +
                         u" CURITIBA"_s);
}

// "Envia" then "Preview" on the branch's CT-e: the authorised DACTE with the
// issuer's address and registrations, the key, the protocol, the value of
// the service and the issue and authorisation as dd/mm/aaaa hh:mm. In
// homologation the CT-e 4.00 text names every party by the sender.
TEST_F(HostNativoTest, DacteDoCTe7801DepoisDoEnvio)
{
    const QStringList pagina = enviaEVe(u"CT-e 7801 da filial Curitiba (componentes)"_s,
                                        u"CTe: 000007801 : Resultado: 100  Autorizado o uso do CT-e"_s);
    const QString cte = u"KORDA_FIS.CTE WHERE NUMERO_DOCUMENTO = 7801 AND CODIGO_EMPRESA = 7"_s;
    const QString xml = campo(u"ARQUIVO_CTE", cte);
    autorizadoDepoisDaEmissao(xml, edoc::SchemaKind::CteProc);
    EXPECT_EQ(depois(pagina, u"Rua XV de Novembro, 1500,"_s), u"Centro, Curitiba-PR"_s)
        << pagina.join(u'\n').toStdString();
    temLinha(pagina, u"CNPJ: 12.345.678/0002-76 IE: 9044016688"_s);
    EXPECT_EQ(depois(pagina, u"DESTINATÁRIO"_s), u"57 1 7801 1/1 "_s + dataHora(xml, u"dhEmi"_s));
    temLinha(pagina, chaveEmGrupos(campo(u"CHAVE_ACESSO", cte)));
    temLinha(pagina, campo(u"NUMERO_PROTOCOLO", cte) + u" - "_s + dataHora(xml, u"dhRecbto"_s) +
                         u" AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s);
    temLinha(pagina, u"VALOR TOTAL DO SERVIÇO 1.240,00 VALOR A RECEBER 1.240,00"_s);
    temLinha(pagina, u"(00) Tributação normal do ICMS 1.240,00 12,00 148,80 0,00"_s);
}

// "Preview" on the branch's authorised NF-e: the component's DANFE of the
// XML it holds, with the issuer, the key, the protocol after the issue and
// the invoice's total.
TEST_F(HostNativoTest, DanfeDaNFe7101)
{
    abre(u"NF-e 7101 da filial Curitiba (componentes)"_s, [](TF_eDoc_Nativo& t) { t.btnPreview->click(); });
    const QString nfe = u"KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9101"_s;
    const QString xml = campo(u"ARQUIVO_NFE", nfe);
    autorizadoDepoisDaEmissao(xml, edoc::SchemaKind::NfeProc);
    const QStringList pagina = previewAberto();
    EXPECT_EQ(depois(pagina, u"SÉRIE 1"_s), u"Korda Demonstração - Filial Curitiba"_s);
    temLinha(pagina, u"No. 000.007.101"_s);
    EXPECT_EQ(depois(pagina, u"CHAVE DE ACESSO"_s), chaveEmGrupos(campo(u"CHAVE_ACESSO", nfe)));
    EXPECT_EQ(depois(pagina, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s),
              campo(u"NUMERO_PROTOCOLO", nfe) + u" - "_s + dataHora(xml, u"dhRecbto"_s));
    EXPECT_EQ(depois(pagina, u"INSC. ESTADUAL DO SUBST. TRIBUT. CNPJ"_s), u"12.345.678/0002-76"_s);
    EXPECT_EQ(depois(pagina, u"DATA DE SAÍDA/ENTRADA"_s), dataHora(xml, u"dhEmi"_s).left(10));
    EXPECT_EQ(depois(pagina, u"VALOR TOTAL DA NOTA"_s), u"3.480,00"_s);
}

// The load list's tab ticks typing NF-e 7102: "Envia" sends it through the
// NF-e component between the customer's Supplier Pay steps, then queues the
// customer's expedition file, one line per box read at the expedition.
TEST_F(HostNativoTest, Romaneio9760EnviadoComSupplierPayEArquivoDeExpedicao)
{
    abre(u"Romaneio 9760 da filial Curitiba (componentes: NF-e 7102, viagem e MDF-e 7202)"_s,
         [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(valor(u"SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102"_s), u"A");
    const QStringList esperado{u"Supplier Pay - Validando Pré-Autorizações...NFE 7102"_s,
                               u""_s,
                               u"Supplier Pay - Pré-Autorizações - Ok"_s,
                               u"Montando lote de envio NFe..."_s,
                               u"NFe 7102 adicionado ao lote."_s,
                               u"Enviando Lote...aguardando retorno da SEFAZ"_s,
                               u"Processando retorno..."_s,
                               u"NFe: 000007102 : Autorizado o uso da NF-e"_s,
                               u"Supplier Pay - Enviando Faturamento ...NFE 7102"_s,
                               u"Supplier Pay - Faturamento OK"_s,
                               u"Supplier Pay - Solicitando Boletos ...NFE 7102"_s,
                               u"Supplier Pay - Boletos Ok"_s,
                               u""_s,
                               u"Configurando Layout Da Expedição para envio de email..."_s,
                               u"Carregando parâmetros..."_s,
                               u"Envio de email com o Layout da Expedição finalizado."_s};
    EXPECT_EQ(log.mid(log.size() - esperado.size()), esperado) << log.join(u'\n').toStdString();
    EXPECT_EQ(hostdb::supplierPayCalls(static_cast<sqlite3*>(session.handle())),
              (QStringList{u"REVALIDARPREAUTORIZACAO 9102"_s, u"ENVIARFATURAMENTO 9102"_s,
                           u"SOLICITARBOLETOS 9102"_s}));
    EXPECT_EQ(valor(u"SELECT DESTINATARIO || '|' || ASSUNTO || '|' || MENSAGEM || '|' || TABELA || '|' || "
                    u"CHAVE || '|' || CODIGO_EMPRESA FROM KORDA.NOTIFICACAO"_s),
              u"compras@bomcorte.demo|Korda Curitiba - expedição do pedido 7602|Segue o arquivo das caixas "
              u"expedidas do pedido 7602.|KORDA_NFE.NOTA_FISCAL|9102|7"_s);
    EXPECT_EQ(valor(u"SELECT NOME_ARQUIVO || '=' || ANEXO FROM KORDA.NOTIFICACAO_ANEXO"_s),
              u"EXPEDICAO_NF7102.txt=7102;7602;1102;PICANHA BOVINA RESFRIADA;7601;5,010\r\n"
              u"7102;7602;1102;PICANHA BOVINA RESFRIADA;7602;4,990\r\n"
              u"7102;7602;1103;ACEM BOVINO RESFRIADO;7603;5,000\r\n"_s);
}

// On the load list typing NF-e 7102 ticked: "Observações" edits its outgoing
// invoice's text; "Desfazer Faturamento" gives its order back (invoice and
// NF-e go) and returns the ICMS-ST units it drew to entry 97650.
TEST_F(HostNativoTest, Romaneio9760ObservacoesEDesfazerFaturamento)
{
    QString antes, gravada;
    abre(
        u"Romaneio 9760 da filial Curitiba (componentes: NF-e 7102, viagem e MDF-e 7202)"_s,
        [&](TF_eDoc_Nativo& t) {
            script.expectForm<TF_eDocObservacao>([&](TF_eDocObservacao& e) {
                antes = e.DBMemo1->toPlainText();
                e.DBMemo1->setPlainText(u"Entregar pela doca 2, até as 10h."_s);
                e.B_Grava->click();
                return ui::mrOk;
            });
            t.btnObservacoesRomaneio->click();
            gravada =
                valor(u"SELECT OBSERVACOES_CORPO FROM KORDA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 9102"_s);
            script.expect(u"Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"_s).answer(ui::mrYes);
            script.expect(u"Processamento Concluído!"_s);
            t.btnDesfazer->click();
            EXPECT_TRUE(t.nucleo().Q_Romaneio().IsEmpty());
        });
    EXPECT_EQ(antes, u""_s);
    EXPECT_EQ(gravada, u"Entregar pela doca 2, até as 10h."_s);
    EXPECT_EQ(hostdb::expedicaoCalls(static_cast<sqlite3*>(session.handle())),
              QStringList{u"DESFAZER_FATURAMENTO 9760 97602"_s});
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102"_s), u"0");
    // 40 kg of the entry, 12 still drawn by NF-e 7101.
    EXPECT_EQ(
        valor(u"SELECT COUNT(*) || ' ' || MAX(SEQUENCIAL_NOTA_SAIDA) || ':' || MAX(UNIDADES_DISPONIVEIS) "
              u"FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_ENTRADA = 97650"_s),
        u"1 99101:28"_s);
}

// The branch's cattle purchase order: the settlement's entry NF-e 7111
// (authorised) and 7112 (typing, ticked). "Observações" edits 7112's incoming
// invoice; "Envia" authorises it through the NF-e component; "Cancela" on
// 7111 is refused, the slaughter day being closed in SIGSIF.
TEST_F(HostNativoTest, OrdemCompraGado9770)
{
    QStringList linhas;
    QString gravada;
    abre(u"Ordem de compra de gado 9770 da filial Curitiba (componentes: NF-e 7111 e 7112 do acerto)"_s,
         [&](TF_eDoc_Nativo& t) {
             db::Query& lista = t.nucleo().Q_OrdemCompra();
             for (lista.First(); !lista.Eof(); lista.Next())
                 linhas << lista.FieldByName(u"TIPO"_s).AsString() + u' ' +
                               lista.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString() + u' ' +
                               lista.FieldByName(u"SITUACAO"_s).AsString() + u' ' +
                               lista.FieldByName(u"SEL"_s).AsString();
             script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
                 e.DBMemo1->setPlainText(u"Segundo lote: 4 bois, GTA 123457."_s);
                 e.B_Grava->click();
                 return ui::mrOk;
             });
             t.btnObservacoesCompraGado->click();
             gravada =
                 valor(u"SELECT OBSERVACOES_ADICIONAIS FROM KORDA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = "
                       u"9112"_s);
             t.btnEnvia->click();
             t.b_InverterSelecao->click();
             script
                 .expect(
                     u"Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de "
                     u"Abate SIGSIF. Caso seja necessário reabra a apuração.!"_s)
                 .ofType(ui::mtWarning);
             t.btnCancela->click();
         });
    EXPECT_EQ(linhas, (QStringList{u"E 7111 A 0"_s, u"E 7112 D 1"_s}));
    EXPECT_EQ(gravada, u"Segundo lote: 4 bois, GTA 123457."_s);
    EXPECT_TRUE(log.contains(u"NFe: 000007112 : Autorizado o uso da NF-e"_s))
        << log.join(u'\n').toStdString();
    const QString xml = valor(u"SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9112"_s);
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::NfeProc).toStdString(), "");
    EXPECT_TRUE(xml.contains(u"<xProd>BOVINO MACHO PARA ABATE</xProd>"_s));
    EXPECT_EQ(valor(u"SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9111"_s), u"A");
}

} // namespace
