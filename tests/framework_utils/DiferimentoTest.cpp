#include "module/framework/U_RotinasGlobais_Diferimento.h"

#include "platform/db/MemDataset.h"
#include "platform/ui/Colors.h"

#include "tests/framework_utils/BancoFixture.h"

#include <QLineEdit>

namespace {

class Diferimento : public BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        exec({"INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES "
              "('051', 1)",
              "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES "
              "('000', 0)",
              "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES "
              "('090', NULL)"});
        item.AddField(QStringLiteral("ICMS_DIFERIDO"), db::FieldType::Float);
        item.CreateDataSet();
        item.Append();
        item.FieldByName(QStringLiteral("ICMS_DIFERIDO")).SetAsFloat(33.33);
    }
    db::MemDataset item;
};

TEST_F(Diferimento, TheSituationOrTheFlagDecidesTheEdit)
{
    const struct {
        const char* cst;
        int diferimento;
        bool habilitado;
    } cases[] = {
        {"051", -1, true}, {"000", -1, false}, {"090", -1, false}, {"999", -1, false},
        {"", -1, false},   {"000", 1, true},   {"051", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cst << " " << c.diferimento);
        QLineEdit campo;
        db::Field& valor = item.FieldByName(QStringLiteral("ICMS_DIFERIDO"));
        valor.SetAsFloat(33.33);
        HabilitaCampoDiferimento(QString::fromUtf8(c.cst), campo, valor, c.diferimento);
        EXPECT_EQ(campo.isEnabled(), c.habilitado);
        EXPECT_EQ(ui::controlColor(&campo), c.habilitado ? ui::clWhite : ui::clMenu);
        EXPECT_DOUBLE_EQ(valor.AsFloat(), c.habilitado ? 33.33 : 0);
    }
}

} // namespace
