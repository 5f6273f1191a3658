#include "ImpressaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "platform/charprint/Output.h"

using namespace Qt::StringLiterals;

namespace {

using NomeComControleTest = ImpressaoTest;

// A client registered with the printer's commands in its name (reset, bold,
// form feed, line break) prints it as text on its row of the Quibrera form:
// the job holds one form feed, its own, and the row its blanks.
TEST_F(NomeComControleTest, ONomeDoClienteSaiComoTextoNaSuaLinha)
{
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET NOME = 'FRIGORIFICO' || CHR(27) || '@' || CHR(27) || 'E' || "
         u"CHR(12) || CHR(13) || CHR(10) || 'INJETADO' WHERE ID_ENTIDADE = 10"_s);
    Nota(1, 1234);
    Itens(1, 2);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera(nullptr, &rd, 1);
    const QByteArray bytes = charprint::printerBytes(rd.pages(), rd.form());
    EXPECT_EQ(bytes.count('\f'), 1);
    EXPECT_EQ(bytes.count("\x1b@"), 1); // the job's own initialisation
    const QList<QByteArray> rows = bytes.split('\n');
    ASSERT_GE(rows.size(), 16);
    EXPECT_EQ(rows[15], " 00000042 - FRIGORIFICO @ E   INJETADO" + QByteArray(57, ' ') +
                            "04.252.011/0001-10" + QByteArray(26, ' ') + "02/12/2026\r");
    EXPECT_EQ(At(16, 1, 39), u" 00000042 - FRIGORIFICO @ E   INJETADO "_s);
    EXPECT_EQ(At(16, 96, 18), u"04.252.011/0001-10");
}

} // namespace
