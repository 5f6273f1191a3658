#include "FechamentoFixture.h"

#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

#include <QRegularExpression>

using fakes::FakeSefaz;
using ui::testing::DialogScript;

namespace {

TEST_F(FechamentoTest, CancelledAtTheAuthorityRefusesAndMarksTheDownloadedDocument)
{
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    const QString chave = Chave();
    BaixaDocumento(chave);
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e homologado")));

    DialogScript script;
    script
        .expect(
            QStringLiteral("Nota de Entrada 88231, Chave de Acesso ") + chave +
            QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: CANCELADA!"))
        .ofType(ui::mtError);
    EXPECT_FALSE(Clica());

    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO_NFE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '") +
                    chave + u'\'')
                  .toString(),
              u"CANCELADA");
    ASSERT_EQ(sefaz.requests().size(), 1u); // no recipient event for a cancelled document
    const FakeSefaz::Request& consulta = sefaz.requests()[0];
    EXPECT_EQ(consulta.field(QStringLiteral("chNFe")), chave);
    EXPECT_EQ(consulta.parameter(QStringLiteral("cnpj")), chave.mid(6, 14)); // the issuer's CNPJ
    EXPECT_EQ(consulta.parameter(QStringLiteral("uf")), u"SP");              // state code 35
    EXPECT_EQ(Campo("SITUACAO").AsString(), u"A");
    EXPECT_EQ(editor->Tipo_Operacao, u"N");
}

TEST_F(FechamentoTest, AuthorisedClosesAndConfirmsTheOperationOnce)
{
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    const QString chave = Chave();
    BaixaDocumento(chave);
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    EXPECT_EQ(editor->Tipo_Operacao, u"I");
    ASSERT_EQ(sefaz.count(FakeSefaz::NfeEvent), 1);
    const FakeSefaz::Request& evento = sefaz.requests().back();
    EXPECT_EQ(evento.field(QStringLiteral("tipo")), u"1");
    EXPECT_EQ(evento.field(QStringLiteral("chave")), chave);
    EXPECT_EQ(evento.field(QStringLiteral("justificativa")), u"Confirmação Manifesto");
    EXPECT_EQ(evento.field(QStringLiteral("sequencia")), u"1");
    EXPECT_EQ(evento.field(QStringLiteral("orgao")), u"91");
    EXPECT_EQ(evento.field(QStringLiteral("fusoHorario")), u"-03:00");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(evento.field(QStringLiteral("dataHora")))
                    .hasMatch())
        << evento.field(QStringLiteral("dataHora")).toStdString();
    const QString cnpjEmpresa =
        Valor(QStringLiteral("SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"))
            .toString()
            .remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(evento.field(QStringLiteral("cnpj")), cnpjEmpresa);

    const QString historico = QStringLiteral("FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") +
                              chave + QStringLiteral("' AND EVENTO = '1'");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) ") + historico).toInt(), 1);
    const QString retorno = Valor(QStringLiteral("SELECT WEBSERVICE_RETORNO ") + historico).toString();
    EXPECT_EQ(LeRetornoSefaz(retorno).value().situacao, u"135");
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO ") + historico).toString(), u"DEMO");
    EXPECT_TRUE(Valor(QStringLiteral("SELECT JUSTIFICATIVA ") + historico).isNull());
    EXPECT_DOUBLE_EQ(std::floor(Valor(QStringLiteral("SELECT DATA_EVENTO ") + historico).toDateTime()), hoje);

    // A second closing, after a reopening, finds the history row and sends nothing.
    ASSERT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = %1")
                        .arg(kNotaAberta))
                  .toString(),
              u"F");
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE NOTA_ENTRADA = %1")
             .arg(kNotaAberta));
    Abre(kNotaAberta);
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 2);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeEvent), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) ") + historico).toInt(), 1);
}

TEST_F(FechamentoTest, AnyOtherEventReplyRefusesAndWritesNoHistory)
{
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    const QString chave = Chave();
    BaixaDocumento(chave);
    const std::vector<std::pair<int, QString>> respostas = {
        {573, QStringLiteral("Rejeição: Duplicidade de evento")},
        {136, QStringLiteral("Evento registrado, mas não vinculado a NF-e")},
        {215, QStringLiteral("Rejeição: Falha no schema XML")},
    };
    for (const auto& [codigo, motivo] : respostas) {
        sefaz.answer(FakeSefaz::NfeEvent, FakeSefaz::Answer::status(codigo, motivo));
        DialogScript script;
        script
            .expect(QStringLiteral("Nota de Entrada 88231, Chave de Acesso ") + chave +
                    QStringLiteral(" não pode ser manifestada pelo seguinte motivo: ") + motivo + u'!')
            .ofType(ui::mtError);
        EXPECT_FALSE(Clica()) << codigo;
        EXPECT_EQ(editor->Tipo_Operacao, u"N");
    }
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeEvent), 3);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") +
              chave + u'\'')
            .toInt(),
        0);
}

TEST_F(FechamentoTest, OnlyAnAuthorisedStatusPasses)
{
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    const QString chave = Chave();
    const std::vector<std::pair<int, QString>> recusas = {
        {110, QStringLiteral("Uso Denegado")},
        {302, QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário")},
        {217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ")},
        {656, QStringLiteral("Rejeição: Consumo Indevido")},
    };
    for (const auto& [codigo, motivo] : recusas) {
        sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::status(codigo, motivo));
        DialogScript script;
        script
            .expect(QStringLiteral("Nota de Entrada 88231, Chave de Acesso ") + chave +
                    QStringLiteral(" não pode ser fechada. Situação na sefaz: ") + QString::number(codigo) +
                    QStringLiteral(" - ") + motivo + u'!')
            .ofType(ui::mtError);
        EXPECT_FALSE(Clica()) << codigo;
    }
    // 150: authorised out of time, closes (no downloaded document: no event).
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(150, QStringLiteral("Autorizado fora de prazo")));
    DialogScript script;
    EXPECT_TRUE(Clica());
    EXPECT_EQ(editor->Tipo_Operacao, u"I");
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeEvent), 0);
}

TEST_F(FechamentoTest, NoQueryWhenSwitchedOffOrNotAnElectronicDocument)
{
    Abre(kNotaAberta);
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    Campo("ESPECIE").SetAsString(QStringLiteral("NF"));
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    Abre(kNotaAberta);
    NotaGeradaPorXML = true; // the import does not ask the authority either
    DialogScript script;
    EXPECT_TRUE(Clica());
    EXPECT_TRUE(sefaz.requests().empty());
}

TEST_F(FechamentoTest, KeyOfAnIndividualIssuerIsQueriedWithTheCpf)
{
    LigaValidacaoSefaz();
    Abre(kNotaAberta);
    QString chave = Chave();
    chave.replace(6, 3, QStringLiteral("000"));
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '") + chave +
         QStringLiteral("' WHERE NOTA_ENTRADA = 88231"));
    Abre(kNotaAberta);
    ASSERT_EQ(Chave(), chave);
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::status(217, QStringLiteral("NF-e não consta")));
    DialogScript script;
    script.next().ofType(ui::mtError);
    EXPECT_FALSE(Clica());
    ASSERT_EQ(sefaz.count(FakeSefaz::NfeQuery), 1);
    EXPECT_EQ(sefaz.requests()[0].parameter(QStringLiteral("cnpj")), chave.mid(9, 11));
}

TEST_F(FechamentoTest, AuthorityWithoutAnswerEndsTheClosingWithItsError)
{
    LigaValidacaoSefaz();
    edoc::setDefaultSettings({sefaz.url(), 300});
    Abre(kNotaAberta);
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::silence());
    DialogScript script;
    EXPECT_THROW(editor->Fechamento->b_conferir_notaClick(nullptr), std::exception);
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::raw(QStringLiteral(
                                          "<retConsSitNFe><xMotivo>?</xMotivo></retConsSitNFe>")));
    EXPECT_THROW(editor->Fechamento->b_conferir_notaClick(nullptr), std::exception);
    EXPECT_EQ(Campo("SITUACAO").AsString(), u"A");
    EXPECT_EQ(editor->Tipo_Operacao, u"N");
}

} // namespace
