#include "IntakeFixture.h"

#include "fakes/sefaz/SigningCertificate.h"
#include "module/xml_import/U_Notas_Destinadas_Mde.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;

class ManifestoTest : public IntakeTest {
protected:
    // The dialog's answer: the event chosen, the justification typed and OK.
    void Responde(ui::testing::DialogScript& script, int item, const QString& justificativa,
                  std::function<void(TF_Notas_Destinadas_Mde&)> confere = {})
    {
        script.expectForm<TF_Notas_Destinadas_Mde>([=](TF_Notas_Destinadas_Mde& f) {
            if (confere)
                confere(f);
            if (f.ComboBox1->isEnabled())
                f.ComboBox1->setCurrentIndex(item);
            f.Memo2->setPlainText(justificativa);
            return ui::mrOk;
        });
    }

    QString Historico(const QString& chave, const char* coluna)
    {
        return scalar(u"SELECT "_s + QString::fromUtf8(coluna) +
                          u" FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :K "
                          u"ORDER BY ID_HISTORICO_MANIFESTO DESC"_s,
                      {rtl::Variant(chave)});
    }

    int Eventos(const QString& chave)
    {
        return scalar(u"SELECT COUNT(*) FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :K"_s,
                      {rtl::Variant(chave)})
            .toInt();
    }
};

TEST_F(ManifestoTest, NothingSelectedOrAMissingParameterStopsBeforeTheDialog)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ui::testing::DialogScript script; // any dialog would fail the test
    ws.b_mde->click();
    EXPECT_EQ(Log(ws), QStringList{u"Nenhuma nota foi selecionada para Manifestar!"_s});
    EXPECT_EQ(CorDoLog(ws, u"Nenhuma nota foi selecionada"_s), u"#ff0000"_s);

    exec(u"UPDATE KORDA_NFE.PARAMETROS SET XML_PORTA = NULL WHERE CODIGO_EMPRESA = 1"_s);
    Marca(ws, Chave(30101));
    ws.b_mde->click();
    const QString cnpj =
        scalar(u"SELECT KORDA.SO_NUMERO(CGC) FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    EXPECT_EQ(errors, QStringList{u"Atenção! Host não configurado para CNPJ "_s + cnpj});
    EXPECT_TRUE(Log(ws).contains(u"Atenção! Porta não configurada!"_s));
    EXPECT_EQ(CorDoLog(ws, u"Atenção! Porta não configurada!"_s), u"#ff0000"_s);
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(sefaz.requests().empty());
}

TEST_F(ManifestoTest, FiftyKeysAtMost)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    exec(u"INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, "
         u"DHEMI, "
         u"TIPO_CONSULTA, SITUACAO_NFE, ORIGEM_XML) "
         u"SELECT 100 + ID_MDECONSULTARETORNO, 1, '3526' || LPAD(ID_MDECONSULTARETORNO, 40, '0'), "
         u"ID_MDECONSULTARETORNO, SYSDATE, 'NFE', 'AUTORIZADA', 'A' FROM KORDA_FIS.MDE_CONSULTARETORNO "
         u"WHERE ID_MDECONSULTARETORNO <= 4 OR ID_MDECONSULTARETORNO BETWEEN 20 AND 25"_s);
    for (int lote = 0; lote < 4; ++lote)
        exec(u"INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, "
             u"DHEMI, "
             u"TIPO_CONSULTA, SITUACAO_NFE, ORIGEM_XML) "
             u"SELECT ID_MDECONSULTARETORNO + :L, 1, '3526' || LPAD(ID_MDECONSULTARETORNO + :L, 40, '0'), "
             u"NNF, DHEMI, "
             u"'NFE', 'AUTORIZADA', 'A' FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO "
             u"BETWEEN 100 AND "
             u"125"_s,
             {rtl::Variant(100 * (lote + 1))});
    exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE TIPO_CONSULTA = 'CTE'"_s);
    ws.btnLocaliza->click();
    ws.b_SelecionarTodos->click();
    const int listadas = ws.ContaSelecionadas();
    ASSERT_GT(listadas, 51);
    // Down to 51 selected keys.
    ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
    for (int i = 51; i < listadas; ++i)
        m->setData(m->index(i, 0), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_EQ(ws.ContaSelecionadas(), 51);
    ui::testing::DialogScript script;
    ws.b_mde->click();
    EXPECT_EQ(Log(ws), QStringList{u"Selecione no mímino 1 chave e no máximo 50 chaves."_s});
    EXPECT_TRUE(script.forms().isEmpty());

    m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    script.expectForm<TF_Notas_Destinadas_Mde>([&](TF_Notas_Destinadas_Mde& f) {
        EXPECT_EQ(f.Chaves().size(), 50);
        EXPECT_EQ(f.Chaves().value(0), m->valueAt(1, u"CHAVE"_s).toString());
        return ui::mrCancel;
    });
    ws.b_mde->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(sefaz.requests().empty()) << "cancelled";
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, AConfirmationAnsweredAsAlreadyRegisteredIsRecordedInGreen)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    const QString chave = Chave(30101);
    Marca(ws, chave);
    sefaz.answer(FakeSefaz::NfeEvent, FakeSefaz::Answer::status(573, u"Rejeição: Duplicidade de evento"_s));
    ui::testing::DialogScript script;
    Responde(script, 1, u"não vai"_s, [](TF_Notas_Destinadas_Mde& f) {
        QStringList itens;
        for (int i = 0; i < f.ComboBox1->count(); ++i)
            itens << f.ComboBox1->itemText(i);
        EXPECT_EQ(itens, (QStringList{u"Conhecimento da Operação"_s, u"Confirmação da Operação"_s,
                                      u"Desconhecimento da Operação"_s, u"Operação não realizada"_s}));
        EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
        EXPECT_TRUE(f.ComboBox1->isEnabled());
        EXPECT_EQ(f.edFuso->text(), u"-04:00"_s);
        EXPECT_EQ(F_Notas_Destinadas_Mde, &f);
    });
    ws.b_mde->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_Notas_Destinadas_Mde, nullptr);

    ASSERT_EQ(sefaz.count(FakeSefaz::NfeEvent), 1);
    const FakeSefaz::Request& r = sefaz.requests().back();
    EXPECT_EQ(r.field(u"tipo"_s), u"1"_s);
    EXPECT_EQ(r.field(u"chave"_s), chave);
    EXPECT_EQ(r.field(u"cnpj"_s), scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s));
    EXPECT_EQ(r.field(u"justificativa"_s), QString()) << "a confirmation carries no justification";
    EXPECT_EQ(r.field(u"fusoHorario"_s), u"-04:00"_s);
    EXPECT_EQ(r.field(u"orgao"_s), u"91"_s);
    EXPECT_EQ(r.field(u"sequencia"_s), u"1"_s);
    // The event time is the database's.
    const QString data = r.field(u"dataHora"_s);
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"_s).match(data).hasMatch())
        << data.toStdString();
    EXPECT_EQ(data.left(10), scalar(u"SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL"_s));

    EXPECT_EQ(Eventos(chave), 1);
    EXPECT_EQ(Historico(chave, "EVENTO"), u"1"_s);
    EXPECT_EQ(Historico(chave, "JUSTIFICATIVA"), QString());
    EXPECT_EQ(Historico(chave, "USUARIO"), u"DEMO"_s);
    EXPECT_TRUE(Historico(chave, "WEBSERVICE_RETORNO").contains(u"<cStat>573</cStat>"_s));
    EXPECT_EQ(Historico(chave, "TRUNC(DATA_EVENTO) - TRUNC(SYSDATE)"), u"0"_s);
    const QString linha = u"Manifesto da Chave "_s + chave + u" - Rejeição: Duplicidade de evento!"_s;
    EXPECT_EQ(Log(ws), (QStringList{u"Chave: "_s + chave, u"Enviando MDe a Sefaz..."_s, linha}));
    EXPECT_EQ(CorDoLog(ws, linha), u"#008000"_s);
    EXPECT_EQ(CorDoLog(ws, u"Enviando MDe a Sefaz..."_s), u"#0000ff"_s);
    EXPECT_FALSE(ui::isShown(ws.ProgressBar1));
    // The list shows the new state on its next refresh.
    ws.btnLocaliza->click();
    EXPECT_EQ(ws.grd_ImportacaoXml->model()->valueAt(Linha(ws, chave), u"MDE"_s).toString(),
              u"Sim/Confirmado"_s);

    // The login of the document manager never shows.
    const QString senha = u"s3nh@Secreta"_s;
    const QString basica = QString::fromLatin1(QByteArray("admin:s3nh@Secreta").toBase64());
    EXPECT_EQ(ws.IdHTTP1.headers.size(), 3u);
    for (const QString& texto : {ws.redtResultado->toPlainText(), errors.join(u'\n')}) {
        EXPECT_FALSE(texto.contains(senha));
        EXPECT_FALSE(texto.contains(basica));
    }
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, ARejectionIsLoggedInRedStoresNothingAndTheNextKeyGoesOn)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    const QString primeira = Chave(30101), segunda = Chave(30102);
    Marca(ws, primeira);
    Marca(ws, segunda);
    const int antes = Eventos(segunda);
    // Keys go in list order: 30102 (id 21) before 30101 (id 20).
    sefaz.answer(FakeSefaz::NfeEvent,
                 FakeSefaz::Answer::status(650, u"Rejeição: Evento de \"Ciência\" já"_s));
    sefaz.answer(FakeSefaz::NfeEvent,
                 FakeSefaz::Answer::status(135, u"Evento registrado e vinculado a NF-e"_s));
    ui::testing::DialogScript script;
    Responde(script, 2, u"Mercadoria não encomendada"_s);
    ws.b_mde->click();
    ASSERT_EQ(sefaz.count(FakeSefaz::NfeEvent), 2);
    EXPECT_EQ(sefaz.requests()[0].field(u"chave"_s), segunda);
    EXPECT_EQ(sefaz.requests()[0].field(u"tipo"_s), u"3"_s);
    EXPECT_EQ(sefaz.requests()[1].field(u"justificativa"_s), u"Mercadoria não encomendada"_s);
    EXPECT_EQ(Eventos(segunda), antes);
    const QString recusa = u"Manifesto da Chave "_s + segunda + u" - Rejeição: Evento de \"Ciência\" já!"_s;
    EXPECT_EQ(CorDoLog(ws, recusa), u"#ff0000"_s);
    EXPECT_EQ(Eventos(primeira), 1);
    EXPECT_EQ(Historico(primeira, "EVENTO"), u"3"_s);
    // The justification sent is the one recorded.
    EXPECT_EQ(Historico(primeira, "JUSTIFICATIVA"), u"Mercadoria não encomendada"_s);
    EXPECT_EQ(
        CorDoLog(ws, u"Manifesto da Chave "_s + primeira + u" - Evento registrado e vinculado a NF-e!"_s),
        u"#008000"_s);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, ACteGetsTheDisagreementWithItsObservation)
{
    // The taker signs its disagreement with its certificate.
    const QString certificado = pasta.filePath(u"empresa.pem"_s);
    ASSERT_TRUE(fakes::writeSigningPem(certificado, 40));
    exec(u"UPDATE KORDA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :C WHERE CODIGO_EMPRESA = 1"_s,
         {rtl::Variant(certificado)});
    TF_Nota_Entrada_Novo& ws = Abre();
    const QString chave = Chave(7795, true);
    Marca(ws, chave);
    sefaz.answer(FakeSefaz::CteEvent, FakeSefaz::Answer::status(631, u"Rejeição: Duplicidade de evento"_s));
    ui::testing::DialogScript script;
    Responde(script, 0, u"Frete cobrado a maior"_s, [](TF_Notas_Destinadas_Mde& f) {
        EXPECT_EQ(f.ComboBox1->count(), 6);
        EXPECT_EQ(f.ComboBox1->currentText(), u"Desacordo"_s);
        EXPECT_FALSE(f.ComboBox1->isEnabled());
    });
    ws.b_mde->click();
    ASSERT_EQ(sefaz.count(FakeSefaz::CteEvent), 1);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeEvent), 0);
    const FakeSefaz::Request& r = sefaz.requests().back();
    EXPECT_EQ(edoc::schemaError(r.body.toUtf8(), edoc::SchemaKind::CteEvento).toStdString(), "");
    EXPECT_EQ(r.text(u"infEvento/chCTe"_s), chave);
    EXPECT_EQ(r.text(u"infEvento/tpEvento"_s), u"610110"_s);
    EXPECT_EQ(r.text(u"infEvento/detEvento/evPrestDesacordo/xObs"_s), u"Frete cobrado a maior"_s);
    EXPECT_EQ(r.text(u"infEvento/nSeqEvento"_s), u"1"_s);
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d-04:00$"_s)
                    .match(r.text(u"infEvento/dhEvento"_s))
                    .hasMatch())
        << r.text(u"infEvento/dhEvento"_s).toStdString();
    EXPECT_EQ(Historico(chave, "EVENTO"), u"X"_s);
    EXPECT_EQ(Historico(chave, "JUSTIFICATIVA"), u"Frete cobrado a maior"_s);
    EXPECT_EQ(
        edoc::schemaError(Historico(chave, "WEBSERVICE_RETORNO").toUtf8(), edoc::SchemaKind::CteRetEvento)
            .toStdString(),
        "");
    EXPECT_EQ(CorDoLog(ws, u"Manifesto da Chave "_s + chave + u" - Rejeição: Duplicidade de evento!"_s),
              u"#008000"_s);

    // The NF-e's "already registered" is a refusal for a CT-e: nothing stored.
    exec(u"DELETE FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :K"_s, {rtl::Variant(chave)});
    ws.btnLocaliza->click();
    Marca(ws, chave);
    sefaz.answer(FakeSefaz::CteEvent, FakeSefaz::Answer::status(573, u"Rejeição: Duplicidade de evento"_s));
    Responde(script, 4, u"Frete cobrado de novo"_s);
    ws.b_mde->click();
    EXPECT_EQ(Eventos(chave), 0);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, CteKeysOfDifferentStatesOrMixedKindsAreRefused)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    exec(u"INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
         u"DATA_EVENTO) "
         u"VALUES (900, :K, '2', SYSDATE)"_s,
         {rtl::Variant(Chave(7795, true))});
    ws.btnLocaliza->click();
    Marca(ws, Chave(7795, true));
    Marca(ws, Chave(7796, true));
    ui::testing::DialogScript script;
    ws.b_mde->click();
    EXPECT_EQ(
        Log(ws),
        QStringList{u"As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!"_s});
    EXPECT_EQ(CorDoLog(ws, u"As chaves selecionadas"_s), u"#ff0000"_s);
    EXPECT_TRUE(script.forms().isEmpty());

    // "Selecionar Todos" mixes NF-e and CT-e: the manifest refuses it.
    ws.b_SelecionarTodos->click();
    ws.b_mde->click();
    EXPECT_EQ(Log(ws), QStringList{u"Não é permitido selecionar NF-e e CTe simultaneamente!"_s});
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(sefaz.requests().empty());
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, TwoCteOfTheSameStatePreselectTheDisagreement)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    exec(u"INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
         u"DATA_EVENTO) "
         u"VALUES (901, :K, '2', SYSDATE)"_s,
         {rtl::Variant(Chave(7795, true))});
    exec(u"UPDATE KORDA_NFE.HISTORICO_MANIFESTO SET EVENTO = '2' WHERE CHAVE_ACESSO = :K"_s,
         {rtl::Variant(Chave(7796, true))});
    ws.btnLocaliza->click();
    Marca(ws, Chave(7795, true));
    Marca(ws, Chave(7796, true));
    ui::testing::DialogScript script;
    script.expectForm<TF_Notas_Destinadas_Mde>([](TF_Notas_Destinadas_Mde& f) {
        EXPECT_EQ(f.ComboBox1->currentIndex(), 4);
        EXPECT_FALSE(f.ComboBox1->isEnabled());
        EXPECT_EQ(f.Chaves().size(), 2);
        return ui::mrCancel;
    });
    ws.b_mde->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ManifestoTest, ACancelledDisagreementSendsNothingAndSaysSoForEachKey)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    const QString chave = Chave(7796, true);
    Marca(ws, chave);
    const int antes = Eventos(chave);
    ui::testing::DialogScript script;
    Responde(script, 0, u"Desfazer"_s, [](TF_Notas_Destinadas_Mde& f) {
        EXPECT_EQ(f.ComboBox1->currentText(), u"Cancelamento Desacordo"_s);
        EXPECT_FALSE(f.ComboBox1->isEnabled());
    });
    ws.b_mde->click();
    EXPECT_TRUE(sefaz.requests().empty());
    EXPECT_EQ(Eventos(chave), antes);
    const QString linha =
        u"Manifesto da Chave "_s + chave + u" - Cancelamento Desacordo não enviado à Sefaz!"_s;
    EXPECT_EQ(Log(ws), QStringList{linha});
    EXPECT_EQ(CorDoLog(ws, linha), u"#ff0000"_s);
    EXPECT_EQ(errors, QStringList());
}

} // namespace
