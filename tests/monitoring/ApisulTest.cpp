#include "MonitoramentoFixture.h"

#include "tests/integration/LogIntegracao.h"

#include "module/integration/ISMP.h"

#include "fakes/soap/FakeSmpService.h"
#include "platform/ui/testing/DialogScript.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Company 1 on ApisulLog (API 8603, resource "SMP", token 987654) and
// manifest 8601 of the fixture with a tractor and two trailers, a tracker, a
// driver, a departure at 08:30 in a state four hours behind UTC, and its two
// customers as delivery points.
class ApisulTest : public MonitoramentoTest {
protected:
    using Reply = fakes::FakeSmpService::Reply;
    using Message = fakes::FakeSmpService::Message;
    static constexpr char Rua60[] = "AVENIDA DOS TRABALHADORES DA INDUSTRIA FRIGORIFICA NACIONAL ";

    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        ASSERT_TRUE(smp.start());
        qputenv("KORDA_APISUL_SMP_URL", smp.endpoint().toUtf8());
        ismp::RecarregaConfiguracaoSMP();
        provedor("A");
        exec("UPDATE KORDA_VEN.PARAMETROS SET ID_API_APISUL = 8603, CNPJ_EMBARCADOR_APISULLOG = "
             "'55666777000188' WHERE CODIGO_EMPRESA = 1");
        exec("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN) "
             "VALUES (8603, 'ApisulLog', 'http://unused', 'apisul', 'apisul-senha', ' 987654 ')");
        exec("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
             "NOME_RECURSO, STORED_PROCEDURE) VALUES (86040, 8603, 'SMP', '')");
        exec("UPDATE KORDA_MAT.ESTADO SET FUSO_HORARIO = '-04:00' WHERE UF = 'MS'");
        exec("INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) SELECT 'MS', 'MATO GROSSO DO SUL', "
             "'-04:00' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.ESTADO WHERE UF = 'MS')");
        exec("INSERT INTO KORDA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO) VALUES (8601, 'CAVALO MECANICO')");
        exec("UPDATE KORDA_FRO.EQUIPAMENTO SET CODIGO_TIPO = 8601, RASTREADOR = 'RST-778', ID_FABRICANTE = "
             "12, "
             "ID_TIPO_COMUNICACAO = 3 WHERE ID_EQUIPAMENTO = 8601");
        exec("INSERT INTO KORDA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO, "
             "CODIGO_INTEGRACAO_APISULLOG) VALUES (5, 'DISTRIBUICAO', 41)");
        exec("UPDATE KORDA_VEN.ROMANEIO SET PLACA_VEICULO = 'ABC-1D23', PLACA_CARRETA = 'DEF 4G56', "
             "PLACA_CARRETA2 = 'GHI-7J89', DATA_SAIDA = TO_DATE('02/05/2026', 'DD/MM/YYYY'), "
             "HORARIO_SAIDA = TO_DATE('30/12/1899 08:30:15', 'DD/MM/YYYY HH24:MI:SS'), OBSERVACOES = "
             "'CARGA RESFRIADA', ID_TIPO_OPERACAO_TRANSP = 5 WHERE SEQUENCIAL_ROMANEIO = 8601");
        exec("UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 8601");
        exec(QStringLiteral(
                 "UPDATE KORDA_FIN.CLIENTE SET ENDERECO = '%1', NUMERO = '123' WHERE CODIGO_CLIENTE "
                 "= 8601")
                 .arg(QString::fromLatin1(Rua60)));
        // Customer 8601's order has two invoices: 1000 + 234,5.
        exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
             "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) VALUES "
             "(86013, 1, 5003, '1', 8601, 86011, 8601, 234.5)");
    }
    void TearDown() override
    {
        MonitoramentoTest::TearDown();
        smp.stop();
        qunsetenv("KORDA_APISUL_SMP_URL");
        ismp::RecarregaConfiguracaoSMP();
    }

    void smpGuardado(const char* valor)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = '%1', STATUS_MONITORAMENTO = "
                 "'7' WHERE SEQUENCIAL_ROMANEIO = 8601")
                 .arg(QString::fromLatin1(valor)));
    }
    QString smpAtual()
    {
        return scalar(
            "SELECT NVL(ID_INTEGRACAO_APISUL, '-') FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = "
            "8601");
    }
    void envia()
    {
        run([&] { abre().btn_EnviaClick(nullptr); });
    }
    void resolve()
    {
        run([&] { abre().btnCorrigeClick(nullptr); });
    }
    void cancela()
    {
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
        run([&] { abre().btnCancelaClick(nullptr); });
    }
    // The lines after "Executando Autenticação".
    QStringList linhasOperacao() const
    {
        QStringList l = linhas();
        if (!l.isEmpty() && l.first() == u"Executando Autenticação")
            l.removeFirst();
        return l;
    }
    fakes::FakeSmpService smp{QStringLiteral("http://tempuri.org/"),
                              QStringLiteral("http://schemas.datacontract.org/2004/07/")};
};

TEST_F(ApisulTest, TheSendBuildsVehiclesDriversAndPointsFromTheManifest)
{
    envia();
    ASSERT_EQ(smp.calls().size(), 1);
    const auto& c = smp.calls().first();
    EXPECT_EQ(c.operation, u"InsereSMP");
    EXPECT_EQ(c.value(QStringLiteral("token")), u"987654");
    EXPECT_EQ(c.children(QStringLiteral("smp")),
              (QStringList{QStringLiteral("CNPJEmbarcador"), QStringLiteral("CNPJTransportadora"),
                           QStringLiteral("DataInicioViagem"), QStringLiteral("IdTipoOperacao"),
                           QStringLiteral("Motoristas"), QStringLiteral("Observacao"),
                           QStringLiteral("Pontos"), QStringLiteral("Veiculos")}));
    EXPECT_EQ(c.value(QStringLiteral("smp/DataInicioViagem")), u"2026-05-02T08:30:15.000-04:00");
    EXPECT_EQ(c.value(QStringLiteral("smp/IdTipoOperacao")), u"41");
    EXPECT_EQ(c.value(QStringLiteral("smp/CNPJEmbarcador")), u"55666777000188");
    EXPECT_EQ(c.value(QStringLiteral("smp/CNPJTransportadora")), u"11.222.333/0001-44");
    EXPECT_EQ(c.value(QStringLiteral("smp/Observacao")), u"CARGA RESFRIADA");

    const QString v = QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao");
    ASSERT_EQ(c.count(v), 3);
    struct Caso {
        int n;
        const char* placa;
        const char* classificacao;
    };
    for (const Caso& k : {Caso{1, "ABC1D23", "1"}, Caso{2, "DEF4G56", "2"}, Caso{3, "GHI7J89", "2"}}) {
        const QString e = v + QStringLiteral("[%1]/").arg(k.n);
        EXPECT_EQ(c.value(e + QStringLiteral("Placa")), QString::fromLatin1(k.placa));
        EXPECT_EQ(c.value(e + QStringLiteral("IdTipoClassificacao")), QString::fromLatin1(k.classificacao));
        EXPECT_EQ(c.value(e + QStringLiteral("TipoVeiculo")), u"CAVALO MECANICO");
        EXPECT_EQ(c.value(e + QStringLiteral("IdPerfil")), u"1");
        EXPECT_EQ(c.value(e + QStringLiteral("IdTipoFaturamento")), u"2");
        EXPECT_EQ(c.value(e + QStringLiteral("Autonomo")), u"true");
        EXPECT_EQ(c.count(e + QStringLiteral("Rastreadores")), k.n == 1 ? 1 : 0) << k.n;
    }
    const QString r = v + QStringLiteral("[1]/Rastreadores/RastreadorModeloIntegracao/");
    EXPECT_EQ(c.value(r + QStringLiteral("Numero")), u"RST-778");
    EXPECT_EQ(c.value(r + QStringLiteral("IdFabricante")), u"12");
    EXPECT_EQ(c.value(r + QStringLiteral("IdTipoComunicacao")), u"3");
    EXPECT_EQ(c.value(r + QStringLiteral("EmitenteCNPJ")), u"11.222.333/0001-44");

    const QString m = QStringLiteral("smp/Motoristas/MotoristaModeloIntegracao/");
    EXPECT_EQ(c.value(m + QStringLiteral("Nome")), u"JOSE MOTORISTA");
    EXPECT_EQ(c.value(m + QStringLiteral("NumeroDocumento")), u"123.456.789-01");
    EXPECT_EQ(c.value(m + QStringLiteral("IdTipoDocumento")), u"1");
    EXPECT_EQ(c.value(m + QStringLiteral("IdTipoMotorista")), u"1");

    const QString p = QStringLiteral("smp/Pontos/SMPPontoModeloIntegracao");
    ASSERT_EQ(c.count(p), 3);
    EXPECT_EQ(c.value(p + QStringLiteral("[1]/IdTipoPontoSMP")), u"1");
    EXPECT_EQ(c.value(p + QStringLiteral("[1]/Identificador")), u"1 - FRIGORIFICO");
    EXPECT_EQ(c.value(p + QStringLiteral("[1]/Endereco")), u"RODOVIA BR 163,KM 5");
    EXPECT_EQ(c.count(p + QStringLiteral("[1]/Cargas")), 0);
    const QString entrega = p + QStringLiteral("[2]/");
    EXPECT_EQ(c.value(entrega + QStringLiteral("IdTipoPontoSMP")), u"2");
    EXPECT_EQ(c.value(entrega + QStringLiteral("Identificador")), u"8601 - ACOUGUE SAO JOAO");
    EXPECT_EQ(c.value(entrega + QStringLiteral("Apelido")), u"ACOUGUE SAO JOAO");
    const QString rua = QString::fromLatin1(Rua60).trimmed();
    EXPECT_EQ(c.value(entrega + QStringLiteral("Endereco")), rua.left(46) + QStringLiteral(",123"));
    EXPECT_EQ(c.value(entrega + QStringLiteral("Endereco"))->size(), 50);
    EXPECT_EQ(c.value(entrega + QStringLiteral("Cidade")), u"SAO PAULO");
    EXPECT_EQ(c.value(entrega + QStringLiteral("Estado")), u"SP");
    EXPECT_EQ(c.value(entrega + QStringLiteral("CEP")), u"01001000");
    EXPECT_EQ(c.value(entrega + QStringLiteral("Pais")), u"BR");
    EXPECT_EQ(c.value(entrega + QStringLiteral("TempoPermanencia")), u"1");
    const QString carga = entrega + QStringLiteral("Cargas/SMPPontoCargaModeloIntegracao");
    ASSERT_EQ(c.count(carga), 1);
    EXPECT_EQ(c.value(carga + QStringLiteral("/Projeto")), u"DEMAIS PERCURSOS");
    EXPECT_EQ(c.value(carga + QStringLiteral("/TipoCarga")), u"DIVERSOS");
    EXPECT_EQ(c.value(carga + QStringLiteral("/ValorCarga")), u"1234.5");
    EXPECT_EQ(c.value(p + QStringLiteral("[3]/Cargas/SMPPontoCargaModeloIntegracao/ValorCarga")), u"234.5");
}

TEST_F(ApisulTest, PointsAddressAndValueEdges)
{
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET NUMERO = NULL WHERE CODIGO_CLIENTE = 8601"));
    exec("DELETE FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 86012");
    exec("UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'J' WHERE ID_ENTIDADE = 8601");
    exec("UPDATE KORDA_VEN.ROMANEIO SET PLACA_CARRETA = NULL, PLACA_CARRETA2 = NULL WHERE "
         "SEQUENCIAL_ROMANEIO = 8601");
    envia();
    ASSERT_EQ(smp.calls().size(), 1);
    const auto& c = smp.calls().first();
    const QString p = QStringLiteral("smp/Pontos/SMPPontoModeloIntegracao");
    EXPECT_EQ(c.value(p + QStringLiteral("[2]/Endereco")), QString::fromLatin1(Rua60).left(49) + u',');
    EXPECT_EQ(c.value(p + QStringLiteral("[3]/Cargas/SMPPontoCargaModeloIntegracao/ValorCarga")), u"");
    EXPECT_EQ(c.value(QStringLiteral("smp/Motoristas/MotoristaModeloIntegracao/IdTipoDocumento")), u"2");
    EXPECT_EQ(c.count(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao")), 1);

    // Without the equipment row no vehicle list goes.
    exec("UPDATE KORDA_VEN.ROMANEIO SET CODIGO_VEICULO = 999 WHERE SEQUENCIAL_ROMANEIO = 8601");
    envia();
    ASSERT_EQ(smp.calls().size(), 2);
    EXPECT_EQ(smp.calls().last().count(QStringLiteral("smp/Veiculos")), 0);
}

// A delivery place's address replaces its customer's whole: a place without
// a number or city takes none of the customer's.
TEST_F(ApisulTest, ADeliveryPlaceReplacesTheCustomersAddressWhole)
{
    exec("INSERT INTO KORDA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
         "ID_CIDADE, CEP) VALUES (8601, 8602, 'RUA DO PORTO', NULL, 8601, '79003-100'), "
         "(8602, 8602, 'ESTRADA VELHA', '7', NULL, NULL)");
    exec("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 8601 WHERE SEQUENCIAL_PEDIDO = 86012");
    envia();
    exec("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 8602 WHERE SEQUENCIAL_PEDIDO = 86012");
    envia();
    ASSERT_EQ(smp.calls().size(), 2);
    const QString p = QStringLiteral("smp/Pontos/SMPPontoModeloIntegracao[3]/");
    const auto& semNumero = smp.calls().first();
    EXPECT_EQ(semNumero.value(p + QStringLiteral("Endereco")), u"RUA DO PORTO,");
    EXPECT_EQ(semNumero.value(p + QStringLiteral("Cidade")), u"CAMPO GRANDE");
    EXPECT_EQ(semNumero.value(p + QStringLiteral("Estado")), u"MS");
    EXPECT_EQ(semNumero.value(p + QStringLiteral("CEP")), u"79003100");
    const auto& semCidade = smp.calls().last();
    EXPECT_EQ(semCidade.value(p + QStringLiteral("Endereco")), u"ESTRADA VELHA,7");
    EXPECT_EQ(semCidade.value(p + QStringLiteral("Cidade")), u"");
    EXPECT_EQ(semCidade.value(p + QStringLiteral("Estado")), u"");
    EXPECT_EQ(semCidade.value(p + QStringLiteral("CEP")), u"");
}

TEST_F(ApisulTest, AnAcceptedSmpIsStoredWithStateSevenAndLogged)
{
    Reply r;
    r.transacaoOk = true;
    r.numeroSMP = 123456;
    r.anoSMP = 2023;
    r.sucessos = QList<Message>{{1, QStringLiteral("SMP gravada")}};
    r.avisos = QList<Message>{{7, QStringLiteral("Rota longa")}};
    smp.answer(r);
    envia();
    EXPECT_EQ(smpAtual(), u"123456/2023");
    EXPECT_EQ(statusAtual(), u"7");
    EXPECT_EQ(
        linhasOperacao(),
        (QStringList{QStringLiteral("Enviando Romaneio:8601"), QStringLiteral("Código: 1 - SMP gravada"),
                     QStringLiteral("Código: 7 - Rota longa"), QStringLiteral("SMP Inserido")}));
    EXPECT_EQ(cor(2), ui::toQColor(ui::clGreen));
    EXPECT_EQ(cor(3), ui::toQColor(ui::clBlue));
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"InsereSMP INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
    EXPECT_EQ(log[0].recurso, 86040);
    EXPECT_EQ(log[0].chave, u"8601");
    EXPECT_EQ(log[0].retorno, form->memoRetorno->toPlainText());
    // The envelope as it was sent, the token masked.
    const QString enviado = QString::fromUtf8(smp.calls().first().body);
    EXPECT_TRUE(enviado.contains(u"<token>987654</token>"));
    QString esperado = enviado;
    esperado.replace(QStringLiteral("<token>987654</token>"), QStringLiteral("<token>******</token>"));
    EXPECT_EQ(log[0].envio, esperado);
    EXPECT_EQ(form->mmRequest->toPlainText(), enviado);

    // Sent again: the manifest has its SMP.
    envia();
    EXPECT_EQ(smp.calls().size(), 1);
    EXPECT_EQ(linhasOperacao(), QStringList{QStringLiteral("Romaneio já possui SMP")});
    EXPECT_EQ(cor(1), ui::toQColor(ui::clGreen));
    EXPECT_EQ(linhasLog(*banco).size(), 1);
}

TEST_F(ApisulTest, AnAcceptedSmpWithoutSuccessMessagesIsKeptAllTheSame)
{
    Reply r;
    r.transacaoOk = true;
    r.numeroSMP = 55;
    r.anoSMP = 2026;
    smp.answer(r);
    envia();
    EXPECT_EQ(smpAtual(), u"55/2026");
    EXPECT_EQ(statusAtual(), u"7");
    EXPECT_EQ(linhasOperacao().last(), u"SMP Inserido");
}

TEST_F(ApisulTest, ARefusedSendShowsTheErrorsAndStoresNothing)
{
    Reply r;
    r.transacaoOk = false;
    r.erros =
        QList<Message>{{400, QStringLiteral("Placa inválida")}, {401, QStringLiteral("Motorista sem CNH")}};
    smp.answer(r);
    envia();
    EXPECT_EQ(smpAtual(), u"-");
    EXPECT_EQ(linhasOperacao(), (QStringList{QStringLiteral("Enviando Romaneio:8601"),
                                             QStringLiteral("Código: 400 - Mensagem: Placa inválida"),
                                             QStringLiteral("Código: 401 - Mensagem: Motorista sem CNH")}));
    EXPECT_EQ(cor(2), ui::toQColor(ui::clRed));
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Cliente)");
}

TEST_F(ApisulTest, AFailedSendCallIsLoggedTwice)
{
    smp.fault(QStringLiteral("Serviço indisponível"));
    envia();
    EXPECT_EQ(smpAtual(), u"-");
    const QStringList l = linhasOperacao();
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l[1], u"Erro: Serviço indisponível");
    EXPECT_EQ(l[2], u"Erro: Operação cancelada");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].retorno, u"Erro: Serviço indisponível");
    EXPECT_EQ(log[1].retorno, u"Erro: Operação cancelada");
    for (const LinhaLog& linha : log) {
        EXPECT_EQ(linha.identificador, u"InsereSMP INCLUSÃO");
        EXPECT_EQ(linha.situacao, u"Integração Pendente (Servidor)");
        EXPECT_TRUE(linha.envio.contains(u"<token>******</token>")) << linha.envio.toStdString();
    }
}

TEST_F(ApisulTest, SearchFreesARefusedSmpOnlyForTheExactWords)
{
    smpGuardado("123456/2023");
    Reply recusada;
    recusada.transacaoOk = true;
    recusada.status = QStringLiteral("recusada");
    smp.answer(recusada);
    resolve();
    ASSERT_EQ(smp.calls().size(), 1);
    EXPECT_EQ(smp.calls().first().value(QStringLiteral("buscaSMPModeloIntegracao/NumeroSMP")), u"123456");
    EXPECT_EQ(smp.calls().first().value(QStringLiteral("buscaSMPModeloIntegracao/AnoSMP")), u"2023");
    EXPECT_EQ(smpAtual(), u"123456/2023");
    EXPECT_EQ(statusAtual(), u"7");

    recusada.status = QStringLiteral("Recusada");
    smp.answer(recusada);
    resolve();
    EXPECT_EQ(smpAtual(), u"-");
    EXPECT_EQ(statusAtual(), u"0");
    EXPECT_EQ(linhasOperacao(),
              (QStringList{QStringLiteral("Iniciando Busca Romaneio:8601"), QStringLiteral("Recusada"),
                           QStringLiteral("Executando update para reutilização do SMP"),
                           QStringLiteral("Update concluído")}));
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].identificador, u"BuscaSMP INCLUSÃO");
    EXPECT_EQ(log[1].situacao, u"Integração Concluida");
    EXPECT_EQ(log[1].envio, u"");

    // Now without an SMP: nothing is asked.
    resolve();
    EXPECT_EQ(smp.calls().size(), 2);
    EXPECT_EQ(linhasOperacao(),
              QStringList{QStringLiteral("Romaneio não possui SMP, necessita ser enviado")});
    EXPECT_EQ(cor(1), ui::toQColor(ui::clBlue));
}

TEST_F(ApisulTest, AFailedSearchCallLogsPendingOnTheServer)
{
    smpGuardado("9/2024");
    smp.fault(QStringLiteral("Falha interna"));
    resolve();
    EXPECT_EQ(smpAtual(), u"9/2024");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_GE(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"BuscaSMP INCLUSÃO");
    EXPECT_EQ(log[0].retorno, u"Erro: Falha interna");
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Servidor)");
}

TEST_F(ApisulTest, CancelClearsTheSmpOnlyWhenTheServiceCancelledIt)
{
    smpGuardado("123456/2023");
    Reply naoCancelada;
    naoCancelada.transacaoOk = true;
    naoCancelada.smpCancelada = false;
    smp.answer(naoCancelada);
    cancela();
    EXPECT_EQ(smp.calls().size(), 1);
    EXPECT_EQ(smp.calls().first().soapAction, "\"http://tempuri.org/ISMP/CancelaSMP\"");
    EXPECT_EQ(linhasOperacao(), QStringList{QStringLiteral("Cancelando Romaneio:8601")});
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
    EXPECT_EQ(smpAtual(), u"123456/2023");

    Reply cancelada = naoCancelada;
    cancelada.smpCancelada = true;
    smp.answer(cancelada);
    cancela();
    EXPECT_EQ(smpAtual(), u"-");
    EXPECT_EQ(statusAtual(), u"0");
    EXPECT_EQ(linhasOperacao().last(), u"Cancelamento SMP Concluído");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"CancelamentoSMP INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
}

TEST_F(ApisulTest, AFailedCancelCallLogsPendingOnTheClient)
{
    smpGuardado("123456/2023");
    smp.fault(QStringLiteral("SMP em viagem"));
    cancela();
    EXPECT_EQ(smpAtual(), u"123456/2023");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_GE(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"CancelamentoSMP INCLUSÃO");
    EXPECT_EQ(log[0].retorno, u"Erro: SMP em viagem");
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Cliente)");
}

TEST_F(ApisulTest, WithoutTheSmpResourceNothingIsAsked)
{
    exec("DELETE FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 86040");
    envia();
    EXPECT_TRUE(smp.calls().isEmpty());
    EXPECT_TRUE(linhas().contains(
        u"Atenção, recurso SMP não parametrizado na API 8603, verifique no console de Integração."));
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(ApisulTest, ATokenThatIsNoNumberEndsTheSendWithAPendingRow)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET TOKEN = 'abc' WHERE ID_INTEGRACAO_API = 8603");
    envia();
    EXPECT_TRUE(smp.calls().isEmpty());
    const QStringList l = linhasOperacao();
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].startsWith(u"Erro: ")) << l[1].toStdString();
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Servidor)");
    EXPECT_EQ(smpAtual(), u"-");
}
