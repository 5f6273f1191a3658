#include "module/framework/C_Print_Form.h"
#include "module/framework/U_RotinasGlobais.h"
#include "tests/framework_core/ModuloFixture.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class DireitosImpressaoTest : public ModuloTest {
protected:
    void direito(const char* usuario, const char* form, const char* acao, int permitido)
    {
        exec(u"INSERT INTO KORDA.DIREITO_FORMULARIO (USUARIO, FORMULARIO, ACAO, PERMITIDO) "
             u"VALUES ('%1', '%2', '%3', %4)"_s
                 .arg(QString::fromUtf8(usuario), QString::fromUtf8(form), QString::fromUtf8(acao))
                 .arg(permitido));
    }
    bool pode(const char* form, const char* acao = "print")
    {
        return VerificaPermissao(QString::fromUtf8(acao), QString::fromUtf8(form));
    }
};

// The most specific row decides: the user's own on the form, the user's on
// every form, everyone's on the form, everyone's on every form; no row grants.
TEST_F(DireitosImpressaoTest, TheMostSpecificRowDecides)
{
    EXPECT_TRUE(pode("F_Relatorio_Notas"));
    direito("*", "*", "print", 0);
    EXPECT_FALSE(pode("F_Relatorio_Notas"));
    EXPECT_TRUE(pode("F_Relatorio_Notas", "excluir")); // another action
    direito("DEMO", "F_Relatorio_Notas", "print", 1);
    EXPECT_TRUE(pode("F_Relatorio_Notas"));
    EXPECT_TRUE(pode("f_relatorio_notas", "PRINT")); // names and actions in any case
    EXPECT_FALSE(pode("F_Relatorio_Guias"));
    direito("*", "F_Relatorio_Guias", "print", 1);
    EXPECT_TRUE(pode("F_Relatorio_Guias"));
    direito("DEMO", "*", "print", 0);
    EXPECT_FALSE(pode("F_Relatorio_Guias")); // the user's own row beats everyone's
    EXPECT_TRUE(pode("F_Relatorio_Notas"));
    direito("OUTRO", "F_Relatorio_Notas", "print", 0); // rows of other users do not count
    EXPECT_TRUE(pode("F_Relatorio_Notas"));
}

// A report dialog asks the right of its own name when shown.
TEST_F(DireitosImpressaoTest, ReportDialogFollowsTheStoredRight)
{
    direito("DEMO", "F_Relatorio_Guias", "print", 0);
    for (const auto& [nome, permitido] :
         {std::pair{u"F_Relatorio_Guias"_s, false}, std::pair{u"F_Relatorio_Notas"_s, true}}) {
        TF_Print_Form form;
        form.setObjectName(nome);
        form.show();
        EXPECT_EQ(form.B_Imprime->isEnabled(), permitido) << nome.toStdString();
        EXPECT_EQ(form.B_Visualiza->isEnabled(), permitido) << nome.toStdString();
    }
}

} // namespace
