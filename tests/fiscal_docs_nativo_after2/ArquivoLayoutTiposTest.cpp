/*
 * Checks, byte for byte, the files TArquivoLayout writes from a query and the column formats
 * stored for a layout. The fixture fills one test table and the twelve formats of layout 8, and
 * its Arquivo helpers open the query, pick the writing method by kind and hand back the bytes read
 * from disk. The first test runs the whole table through the six kinds; the other two bring
 * formats of their own, under layouts 9 and 10, and look only at dates. Formats must be in the
 * database before the writer runs, and they pair with the selected columns by position.
 */
#include "tests/fiscal_docs_nativo_after/PosFaturamentoNativoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivoLayout.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// Layout 8: every way a column can be written (numbers under decimal,
// zero-filled and empty masks, a null and a too-wide number, texts cut and
// padded, an edit mask, fixed texts holding the separators, zeros, a date
// column, a time, a text that reads as a date) over three rows, in each of
// the six kinds of file.
class ArquivoLayoutTiposTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        sqlite3* h = static_cast<sqlite3*>(banco->Handle());
        // These go straight to SQLite, so the table carries a flat name with two underscores here
        // and in the queries of the tests, not the dotted KORDA_VEN form given to exec. D1 holds
        // day numbers: 46000.5 is noon on 09/12/2025 and 46001 is midnight on 10/12/2025.
        const char* comandos[] = {
            "CREATE TABLE KORDA_VEN__TESTE_LAYOUT (N1 NUMBER(15,2), N2 NUMBER(10), N3 NUMBER(15,3), "
            "T1 VARCHAR2(30), T2 VARCHAR2(30), T3 VARCHAR2(30), FIXO VARCHAR2(5), ZEROS VARCHAR2(5), D1 "
            "DATE, "
            "HORA VARCHAR2(30), VALIDADE VARCHAR2(30), N4 NUMBER(15,2))",
            "INSERT INTO KORDA_VEN__TESTE_LAYOUT VALUES (1234.25, 7, 3.5, 'FRANGO INTEIRO CONGELADO', "
            "'ASA, COXA', '80010000', 'x', '12', 46000.5, '10/12/2026 08:30:00', '05/01/2026', 7.5)",
            "INSERT INTO KORDA_VEN__TESTE_LAYOUT VALUES (NULL, NULL, -0.25, 'abc', '', '8001', NULL, NULL, "
            "46001, NULL, 'sem data', NULL)",
            "INSERT INTO KORDA_VEN__TESTE_LAYOUT VALUES (-5.5, 123456, 123456789.5, NULL, 'A|B;C', NULL, "
            "'x', '7', NULL, '01/02/2026 23:59:59', NULL, -0.5)",
        };
        // ASSERT leaves SetUp at the first statement that fails, with SQLite's own message, and
        // the test body is then not run.
        for (const char* c : comandos)
            ASSERT_EQ(sqlite3_exec(h, c, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        // Entry n - 1 is the format of the nth column selected, so this list, the select and the
        // titles in Arquivo must keep the same order and length. An empty entry is a case in
        // itself: with one, D1 still comes out as a date, while the 7.5 of N4 is written only in
        // the J file.
        const char* formatos[] = {"99999990,00", "0000", "9990.000", "XXXXXXXXXX", "",         "99999-999",
                                  "A;B|C,D",     "0000", "",         "HH24:MI",    "dd/mm/yy", ""};
        // For n = 1 the number 801 fills every %1 but the format: the id, the name C801 and the
        // order. The query returns no column called C801, so the order alone ties a format to its
        // column.
        for (int n = 1; n <= 12; ++n)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                     "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (%1, 8, 'C%1', '%2', "
                     "%1)")
                     .arg(800 + n)
                     .arg(QString::fromLatin1(formatos[n - 1])));
    }
    // The file of that kind, as written.
    QString Arquivo(const QString& tipo)
    {
        // The titles become the keys of the J file and the heading line of the E file; the other
        // kinds show none.
        return Arquivo(
            tipo,
            QStringLiteral("SELECT N1, N2, N3, T1, T2, T3, FIXO, ZEROS, D1, HORA, VALIDADE, N4 FROM "
                           "KORDA_VEN__TESTE_LAYOUT ORDER BY ROWID"),
            8,
            QStringList{QStringLiteral("Peso"), QStringLiteral("Caixas"), QStringLiteral("Volume"),
                        QStringLiteral("Produto"), QStringLiteral("Descricao"), QStringLiteral("CEP"),
                        QStringLiteral("Texto Fixo 1"), QStringLiteral("Zeros Fim"),
                        QStringLiteral("Data Emissao"), QStringLiteral("Hora Saida"),
                        QStringLiteral("Validade"), QStringLiteral("Desconto")});
    }
    QString Arquivo(const QString& tipo, const QString& selecao, int layout, const QStringList& titulos)
    {
        db::Query q(banco.get());
        q.SQL.SetText(selecao);
        q.Open();
        TArquivoLayout escritor(banco.get(), layout);
        escritor.titulos = titulos;
        // The kind is the file's extension, layout.F or layout.P, so the kinds written by one test
        // do not overwrite each other.
        const QString arquivo = pasta.filePath(QStringLiteral("layout.") + tipo);
        if (tipo == u"J")
            escritor.gerarArquivoJson(q, arquivo);
        else if (tipo == u"E")
            escritor.gerarArquivoCsv(q, arquivo);
        else
            escritor.gerarArquivoLayout(q, tipo, arquivo);
        // Opened without the Text flag, so the \r\n of the file comes back untouched, and Latin-1
        // turns each byte into one character. A failed open is reported but does not stop the
        // helper: the read then gives an empty string, which fails the comparison too.
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << tipo.toStdString();
        return QString::fromLatin1(f.readAll());
    }
};

// The expected strings pin spacing, separators, masks and line ends, so a column added to the
// fixture has to be added to all six of them.
TEST_F(ArquivoLayoutTiposTest, CadaTipoDeArquivoByteAByte)
{
    const std::pair<const char*, const char*> casos[] = {
        {"F",
         "1234,2500073.500FRANGO INT80010-000x      001209/12/2025 12:00:0008:3005/01/20\r\n 0000-0.250abc "
         "      8-001-          000010/12/2025sem data\r\n-5,50############          -  0 -   x      "
         "000723:59        \r\n"},
        {"P", "1234,25;0007;3.500;FRANGO INTEIRO CONGELADO;ASA. COXA;80010-00;x;0000;09/12/2025 "
              "12:00:00;08:30;05/01/26;\r\n;0000;-0.250;abc;;8001 -;;0000;10/12/2025;;sem "
              "data;\r\n-5,50;####;########;;A|B;C;;x;0000;;23:59;;\r\n"},
        {"T", "1234,25,0007,3.500,FRANGO INTEIRO CONGELADO,ASA. COXA,80010000,x,0000,09/12/2025 "
              "12:00:00,08:30,05/01/26,\r\n,0000,-0.250,abc,,8001,,0000,10/12/2025,,sem "
              "data,\r\n-5,50,####,########,,A|B;C,,x,0000,,23:59,,\r\n"},
        {"I", "1234,25|0007|3.500|FRANGO INTEIRO CONGELADO|ASA. COXA|80010-00|x|0000|09/12/2025 "
              "12:00:00|08:30|05/01/26|\r\n|0000|-0.250|abc||8001 -||0000|10/12/2025||sem "
              "data|\r\n-5,50|####|########||A|B;C||x|0000||23:59||\r\n"},
        {"J", "[{\"Peso\":1234.25,\"Caixas\":7,\"Volume\":3.5,\"Produto\":\"FRANGO INTEIRO "
              "CONGELADO\",\"Descricao\":\"ASA, COXA\",\"CEP\":\"80010000\",\"Texto Fixo 1\":\"x\",\"Zeros "
              "Fim\":\"12\",\"Data Emissao\":\"09/12/2025 12:00:00\",\"Hora "
              "Saida\":\"0824:30I\",\"Validade\":\"05/01/"
              "26\",\"Desconto\":7.5},{\"Peso\":0,\"Caixas\":0,\"Volume\":-0.25,\"Produto\":\"abc\","
              "\"Descricao\":\"\",\"CEP\":\"8001\",\"Texto Fixo 1\":\"\",\"Zeros Fim\":\"\",\"Data "
              "Emissao\":\"10/12/2025\",\"Hora Saida\":\"\",\"Validade\":\"sem "
              "data\",\"Desconto\":0},{\"Peso\":-5.5,\"Caixas\":123456,\"Volume\":123456789.5,\"Produto\":"
              "\"\",\"Descricao\":\"A|B;C\",\"CEP\":\"\",\"Texto Fixo 1\":\"x\",\"Zeros Fim\":\"7\",\"Data "
              "Emissao\":\"\",\"Hora Saida\":\"2324:59I\",\"Validade\":\"\",\"Desconto\":-0.5}]"},
        {"E", "Peso;Caixas;Volume;Produto;Descricao;CEP;Texto Fixo 1;Zeros Fim;Data Emissao;Hora "
              "Saida;Validade;Desconto\r\n1234,25;0007;3.500;FRANGO INT;;80010-000;x;0012;09/12/2025 "
              "12:00:00;08:30;05/01/20;\r\n ;0000;-0.250;abc;;8-001-;;0000;10/12/2025;;sem "
              "data;\r\n-5,50;####;########;;;-  0 -;x;0007;;23:59;;\r\n"},
    };
    for (const auto& [tipo, esperado] : casos)
        EXPECT_EQ(Arquivo(QString::fromLatin1(tipo)).toStdString(), esperado) << tipo;
}

// A date column is written with its format as a date-time mask, whatever its
// title, in every kind; the time of day is written to the second, so one at
// midnight with only milliseconds reads as a date alone under an empty format.
TEST_F(ArquivoLayoutTiposTest, ColunaDeDataNaMascaraSemOsMilissegundos)
{
    sqlite3* h = static_cast<sqlite3*>(banco->Handle());
    // A day has 86400000 milliseconds, so 250 / 86400000.0 is 250 ms as a fraction of a day. The
    // .0 matters: divided as integers it would be zero, and the milliseconds would be lost.
    const char* comandos[] = {
        "CREATE TABLE KORDA_VEN__TESTE_LAYOUT_DATA (D1 DATE)",
        // 09/12/2025 12:00:00.250, 10/12/2025 00:00:00.400, none.
        "INSERT INTO KORDA_VEN__TESTE_LAYOUT_DATA VALUES (46000.5 + 250 / 86400000.0)",
        "INSERT INTO KORDA_VEN__TESTE_LAYOUT_DATA VALUES (46001 + 400 / 86400000.0)",
        "INSERT INTO KORDA_VEN__TESTE_LAYOUT_DATA VALUES (NULL)",
    };
    for (const char* c : comandos)
        ASSERT_EQ(sqlite3_exec(h, c, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    // Stored as rows 901 to 903 of layout 9, apart from the layout 8 rows the fixture has already
    // put in the same table.
    const char* formatos[] = {"dd/mm/yyyy hh:nn", "", "dd/mm/yy"};
    for (int n = 1; n <= 3; ++n)
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                 "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (%1, 9, 'C%1', '%2', %1)")
                 .arg(900 + n)
                 .arg(QString::fromLatin1(formatos[n - 1])));
    // One stored value is selected three times, to be seen under a mask with a time, under an
    // empty format and under a mask with the date alone.
    const QString selecao =
        QStringLiteral("SELECT D1 AS \"Data Saida\", D1 AS \"Data Simples\", D1 AS Emissao "
                       "FROM KORDA_VEN__TESTE_LAYOUT_DATA ORDER BY ROWID");
    const QStringList titulos{QStringLiteral("Data Saida"), QStringLiteral("Data Simples"),
                              QStringLiteral("Emissao")};
    // The value at 00:00:00.400 reads 10/12/2025 under the empty format, while the one at noon
    // keeps its 12:00:00 there. In F the null row is eight blanks, the width of dd/mm/yy alone:
    // the other two columns add nothing to it.
    const std::pair<const char*, const char*> casos[] = {
        {"F",
         "09/12/2025 12:0009/12/2025 12:00:0009/12/25\r\n10/12/2025 00:0010/12/202510/12/25\r\n        \r\n"},
        {"P",
         "09/12/2025 12:00;09/12/2025 12:00:00;09/12/25\r\n10/12/2025 00:00;10/12/2025;10/12/25\r\n;;\r\n"},
        {"T",
         "09/12/2025 12:00,09/12/2025 12:00:00,09/12/25\r\n10/12/2025 00:00,10/12/2025,10/12/25\r\n,,\r\n"},
        {"J",
         "[{\"Data Saida\":\"09/12/2025 12:00\",\"Data Simples\":\"09/12/2025 12:00:00\",\"Emissao\":"
         "\"09/12/25\"},{\"Data Saida\":\"10/12/2025 00:00\",\"Data Simples\":\"10/12/2025\",\"Emissao\":"
         "\"10/12/25\"},{\"Data Saida\":\"\",\"Data Simples\":\"\",\"Emissao\":\"\"}]"},
        {"E",
         "Data Saida;Data Simples;Emissao\r\n09/12/2025 12:00;09/12/2025 12:00:00;09/12/25\r\n10/12/2025 "
         "00:00;10/12/2025;10/12/25\r\n;;\r\n"},
    };
    for (const auto& [tipo, esperado] : casos)
        EXPECT_EQ(Arquivo(QString::fromLatin1(tipo), selecao, 9, titulos).toStdString(), esperado) << tipo;
}

} // namespace

// A date the query works out (a lot's expiry thirty days after its
// production) is a date too, written under its format in every kind.
TEST_F(ArquivoLayoutTiposTest, DataCalculadaPelaConsultaNaMascara)
{
    // The fixture is still visible after its unnamed namespace has closed, because the names of
    // such a namespace can be used in the scope around it. Layout 10 has this single format.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
        "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (1001, 10, 'C1', 'dd/mm/yyyy', 1)"));
    // TRUNC drops the half day before the sum: 46000.5 becomes 46000, and 46030 is 08/01/2026 with
    // no time left to show. The result is an expression, for which SQLite has no declared type, so
    // the DATE of D1 does not come along with it.
    const QString selecao =
        QStringLiteral("SELECT TRUNC(D1) + 30 AS \"Validade\" FROM KORDA_VEN__TESTE_LAYOUT ORDER BY ROWID");
    const std::pair<const char*, const char*> casos[] = {
        {"F", "08/01/2026\r\n09/01/2026\r\n          \r\n"},
        {"P", "08/01/2026\r\n09/01/2026\r\n\r\n"},
        {"T", "08/01/2026\r\n09/01/2026\r\n\r\n"},
        {"I", "08/01/2026\r\n09/01/2026\r\n\r\n"},
        {"J", "[{\"Validade\":\"08/01/2026\"},{\"Validade\":\"09/01/2026\"},{\"Validade\":\"\"}]"},
        {"E", "Validade\r\n08/01/2026\r\n09/01/2026\r\n\r\n"},
    };
    for (const auto& [tipo, esperado] : casos)
        EXPECT_EQ(Arquivo(QString::fromLatin1(tipo), selecao, 10, {QStringLiteral("Validade")}).toStdString(),
                  esperado)
            << tipo;
}
