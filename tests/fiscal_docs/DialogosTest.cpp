/*
 * Drives three dialogs through their own buttons and checks what each leaves behind: one compares
 * a retyped invoice number, one writes a key into an NFS-e record, one chooses receipts to print
 * or preview. A test fills the fields, tells a DialogScript which messages to expect, clicks, and
 * reads ModalResult, where mrOk is acceptance and mrNone a dialog that stays. The key tests also
 * read the note back from a database file that the dialog finds through an environment variable.
 * That variable belongs to the whole process, so the fixture sets it before each of its tests and
 * clears it afterwards.
 */
#include "EdocFixture.h"

#include "hostdb/standins/EdocNfseDb.h"
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"
#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Application.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

namespace {

// The script's step for a dialog shown modally: `action` works on it.
template <class T> void NoDialogo(ui::testing::DialogScript& script, std::function<void(T&)> action)
{
    // The step itself answers mrNone, so an mrOk or mrCancel read after ShowModal comes from what
    // the action did to the form.
    script.expectForm<T>([action](T& form) {
        action(form);
        return ui::mrNone;
    });
}

TEST(ValidaNumeroNotaTest, TheRetypedNumberIsComparedAsANumber)
{
    struct Caso {
        const char* digitado;
        const char* mensagem; // none: accepted
    };
    // Against the expected 1234, "0001234" passes because leading zeros do not change the number,
    // "1235" is refused with both numbers in the message, and an empty field gets a message of its
    // own.
    const std::vector<Caso> casos = {
        {"", "É necessário informar o número da Nota!"},
        {"1235",
         "O Número de Documento informado (1235) não corresponde com a Sequencia correta de Numeração "
         "das Notas (1234). Por favor, verifique!"},
        {"0001234", nullptr},
        {"1234", nullptr},
    };
    for (const Caso& c : casos) {
        ui::testing::DialogScript script;
        // A new form for each case, so that an mrOk left by one case cannot hide a refusal in
        // another.
        TF_eDocValidaNumeroNota f;
        f.v_numero_nota = 1234;
        f.Edit1->setText(QString::fromUtf8(c.digitado));
        if (c.mensagem)
            script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
        f.SpeedButton2->click();
        EXPECT_EQ(f.ModalResult(), c.mensagem ? ui::mrNone : ui::mrOk) << c.digitado;
        EXPECT_EQ(script.pending(), 0u) << c.digitado;
    }
}

TEST(ValidaNumeroNotaTest, LettersRaiseTheConversionErrorAndTheDialogStays)
{
    TF_eDocValidaNumeroNota f;
    f.v_numero_nota = 10;
    f.Edit1->setText(QStringLiteral("1O"));
    // The text ends in the letter O, not a zero. The handler is called directly instead of through
    // click(), so the exception comes straight to the assertion.
    EXPECT_ANY_THROW(f.SpeedButton2Click(f.SpeedButton2));
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
}

// The NFS-e component's database in a file of the test, named by the setting.
class SetaChaveTest : public EdocTest {
protected:
    void SetUp() override
    {
        EdocTest::SetUp();
        arquivo = QDir(pasta.path()).filePath(QStringLiteral("edocnfse.db"));
        nfse.Params.SetText(QStringLiteral("PATH=") + arquivo);
        nfse.Open();
        hostdb::createEdocNfseTables(nfse);
        // One note in each state: 321 is rejected and may take a key, 322 is already sent and must
        // stay as it is.
        nfse.Execute(QStringLiteral("INSERT INTO TspdNFSe (nrps, situacao) VALUES ('321', 'REJEITADA')"));
        nfse.Execute(QStringLiteral("INSERT INTO TspdNFSe (nrps, situacao) VALUES ('322', 'ENVIADA')"));
        // The same PATH text that opened nfse above, so the dialog's connection and the test's
        // work on one file and Linha sees what the dialog wrote.
        qputenv("KORDA_EDOC_NFSE_BANCO", (QStringLiteral("PATH=") + arquivo).toUtf8());
        // Left unset so that the default city code applies, whatever the environment of the run
        // holds.
        qunsetenv("KORDA_NFSE_CODIGO_MUNICIPIO");
    }
    void TearDown() override
    {
        qunsetenv("KORDA_EDOC_NFSE_BANCO");
        qunsetenv("KORDA_NFSE_CODIGO_MUNICIPIO");
        nfse.Close();
        EdocTest::TearDown();
    }
    // The note's five columns as text, by position: 0 protocol, 1 authorisation time, 2 note
    // number, 3 verification code, 4 state. The tests pick them by these indexes.
    QStringList Linha(const QString& nrps)
    {
        db::Query q(&nfse);
        q.SQL.SetText(
            QStringLiteral("SELECT nprotocolo, TO_CHAR(dtautorizacao, 'DD/MM/YYYY HH24:MI:SS'), nnota, "
                           "codverificacao, situacao FROM TspdNFSe WHERE nrps = :N"));
        q.ParamByName(QStringLiteral("N")).SetAsString(nrps);
        q.Open();
        QStringList r;
        for (int i = 0; i < 5; ++i)
            r << q.Fields(i).AsString();
        return r;
    }
    QString arquivo;
    db::Database nfse;
};

TEST_F(SetaChaveTest, TheKeyIsWrittenIntoTheRejectedNote)
{
    ui::testing::DialogScript script;
    TF_eDocSetaChaveNFSe f;
    f.edNFSe->setText(QStringLiteral("321"));
    f.edChave->setText(QStringLiteral("ABCD-XYZW"));
    // Steps are listed in the order the dialogs appear: the form is shown first, and its click
    // then brings up the message.
    NoDialogo<TF_eDocSetaChaveNFSe>(script, [](TF_eDocSetaChaveNFSe& d) { d.B_OK->click(); });
    script.expect(QStringLiteral("Ok, chave aplicada!"));
    const ui::TModalResult r = f.ShowModal();
    EXPECT_EQ(r, ui::mrOk);
    const QString hoje = rtl::FormatDateTime(u"dd/mm/yyyy", std::floor(rtl::Date()));
    // The protocol joins the key, today's date at midnight, "_1_" and the city code, here the
    // default 2705101. The note number is filled with 321, the verification code stays empty, and
    // the state goes from REJEITADA to ENVIADA.
    EXPECT_EQ(Linha(QStringLiteral("321")),
              (QStringList{QStringLiteral("ABCD-XYZW_") + hoje + QStringLiteral(" 00:00:00_1_2705101"),
                           hoje + QStringLiteral(" 00:00:00"), QStringLiteral("321"), QString(),
                           QStringLiteral("ENVIADA")}));
}

TEST_F(SetaChaveTest, TheCityCodeIsASetting)
{
    qputenv("KORDA_NFSE_CODIGO_MUNICIPIO", "4106902");
    ui::testing::DialogScript script;
    TF_eDocSetaChaveNFSe f;
    f.edNFSe->setText(QStringLiteral("321"));
    // Eight characters without a hyphen are enough; the seven of ABCDXYZ are refused in the test
    // of short keys.
    f.edChave->setText(QStringLiteral("ABCDXYZW"));
    script.expect(QStringLiteral("Ok, chave aplicada!"));
    f.B_OK->click();
    EXPECT_TRUE(Linha(QStringLiteral("321")).at(0).endsWith(u"_1_4106902"))
        << Linha(QStringLiteral("321")).at(0).toStdString();
}

TEST_F(SetaChaveTest, ANoteThatIsNotRejectedTakesNoKeyAndTheDialogStays)
{
    ui::testing::DialogScript script;
    TF_eDocSetaChaveNFSe f;
    f.edNFSe->setText(QStringLiteral("322"));
    f.edChave->setText(QStringLiteral("ABCD-XYZW"));
    script
        .expect(
            QStringLiteral("Nenhuma NFSe rejeitada de número 322 foi encontrada. A chave não foi aplicada!"))
        .ofType(ui::mtWarning);
    f.B_OK->click();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // State and protocol are both read back, since the warning alone would not prove that the row
    // was left untouched.
    EXPECT_EQ(Linha(QStringLiteral("322")).at(4), u"ENVIADA");
    EXPECT_EQ(Linha(QStringLiteral("322")).at(0), QString());
}

TEST_F(SetaChaveTest, AShortKeyOrNoNoteIsRefused)
{
    // Each pair breaks one condition only: a seven-character key with a good note number, then a
    // good key with no number. Both get the same message.
    for (const auto& [chave, nota] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("ABCDXYZ"), QStringLiteral("321")}, {QStringLiteral("ABCD-XYZW"), QString()}}) {
        ui::testing::DialogScript script;
        TF_eDocSetaChaveNFSe f;
        f.edNFSe->setText(nota);
        f.edChave->setText(chave);
        script.expect(QStringLiteral("Informe a chave!"));
        EXPECT_FALSE(ui::guard([&] { f.B_OKClick(f.B_OK); }));
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
    }
    EXPECT_EQ(Linha(QStringLiteral("321")).at(4), u"REJEITADA");
}

TEST_F(SetaChaveTest, WithoutItsDatabaseNothingIsWritten)
{
    // Only the setting goes away. The test's own connection stays open, so Linha can still show at
    // the end that note 321 was not changed.
    qunsetenv("KORDA_EDOC_NFSE_BANCO");
    TF_eDocSetaChaveNFSe f;
    f.edNFSe->setText(QStringLiteral("321"));
    f.edChave->setText(QStringLiteral("ABCD-XYZW"));
    try {
        f.B_OKClick(f.B_OK);
        // Reached only when the handler returns normally, which would mean the missing setting
        // went unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"O banco de dados EdocNFSe não está configurado (EdocNFSe/Banco).");
    }
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(Linha(QStringLiteral("321")).at(4), u"REJEITADA");
}

TEST(ImpressaoComprovantesTest, PrintPreviewAndNothingChosen)
{
    {
        ui::testing::DialogScript script;
        TF_eDoc_Impressao_Comprovantes f;
        // Both boxes start checked, so a click on either button without further choice has
        // something to print.
        EXPECT_TRUE(f.cbxComprovanteEntrega->isChecked() && f.cbxRelacaoCanhotos->isChecked());
        NoDialogo<TF_eDoc_Impressao_Comprovantes>(
            script, [](TF_eDoc_Impressao_Comprovantes& d) { d.B_Visualiza->click(); });
        const auto r = f.ShowModal();
        EXPECT_EQ(r, ui::mrOk);
        EXPECT_TRUE(f.vVisualiza);
    }
    {
        ui::testing::DialogScript script;
        TF_eDoc_Impressao_Comprovantes f;
        NoDialogo<TF_eDoc_Impressao_Comprovantes>(script, [](TF_eDoc_Impressao_Comprovantes& d) {
            // One box left checked is enough to print. B_Imprime and B_Visualiza both end with
            // mrOk, and vVisualiza tells the caller which was clicked.
            d.cbxComprovanteEntrega->setChecked(false);
            d.B_Imprime->click();
        });
        const auto r = f.ShowModal();
        EXPECT_EQ(r, ui::mrOk);
        EXPECT_FALSE(f.vVisualiza);
    }
    {
        ui::testing::DialogScript script;
        TF_eDoc_Impressao_Comprovantes f;
        NoDialogo<TF_eDoc_Impressao_Comprovantes>(script, [](TF_eDoc_Impressao_Comprovantes& d) {
            d.cbxComprovanteEntrega->setChecked(false);
            d.cbxRelacaoCanhotos->setChecked(false);
            d.B_Imprime->click();
            // With nothing chosen the click must not end the dialog; close() then ends it, which
            // is why ShowModal gives mrCancel.
            EXPECT_FALSE(d.modalEnded());
            d.close();
        });
        script.expect(QStringLiteral("Não foi selecionado uma opção para impressão!")).ofType(ui::mtWarning);
        const auto r = f.ShowModal();
        EXPECT_EQ(r, ui::mrCancel);
    }
}

} // namespace
