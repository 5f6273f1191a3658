// The PIX keys of a payment: what a key kind lets be typed, its maximum
// length, and at Banrisul the account fields that a key kind makes
// unnecessary. The key's check on exit is DBM_chave_pixExit.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Telephone ("+55" and 11 digits), e-mail, CPF/CNPJ, anything else.
int TamanhoChave(int Posicao)
{
    switch (Posicao) {
    case 0:
        return 14;
    case 1:
        return 77;
    case 2:
        return 14;
    default:
        return 40;
    }
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaPix()
{
    struct Par {
        const char16_t* grupo;
        const char16_t* chave;
        bool esvazia;
    };
    const Par pares[] = {{u"cxTipoChave", u"memoChave", true},
                         {u"cxDBRG_tipo_chave_pix", u"DBM_chave_pix", false},
                         {u"ckb_Sofisa_tipo_chave_pix", u"edt_Sofisa_chave_pix", false},
                         {u"ckb_Banrisul_tipo_chave_pix", u"edt_Banrisul_chave_pix", false}};
    for (const Par& p : pares) {
        auto* grupo = Controle<ui::DataRadioGroup>(QString::fromUtf16(p.grupo));
        auto* chave = Controle<ui::DataMemo>(QString::fromUtf16(p.chave));
        if (!grupo || !chave)
            continue;
        ui::events(chave).OnKeyPress = [grupo, chave](QObject*, QChar& Key) {
            ChavePixKeyPress(grupo, chave, Key);
        };
        ui::events(chave).OnExit = [this](QObject*) { DBM_chave_pixExit(); };
        ui::events(grupo).OnChange = [grupo, chave](QObject*) {
            chave->setMaxLength(TamanhoChave(grupo->ItemIndex()));
        };
        chave->setMaxLength(TamanhoChave(grupo->ItemIndex()));
        // Only the user's choice empties the key, not a row being shown.
        if (p.esvazia)
            for (int i = 0; i < int(grupo->Items().size()); ++i)
                if (QRadioButton* b = grupo->button(i))
                    connect(b, &QAbstractButton::clicked, this, [this] {
                        if (Editando(Linha()))
                            Campo("CHAVE_PIX").Clear();
                    });
    }
    if (auto* banrisul = Controle<ui::DataRadioGroup>(u"ckb_Banrisul_tipo_chave_pix"_s))
        ui::events(banrisul).OnClick = [this](QObject*) { ckb_Banrisul_tipo_chave_pixClick(); };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixKeyPress(ui::DataRadioGroup* Grupo, ui::DataMemo* Chave,
                                                          QChar& Key)
{
    const int posicao = Grupo->ItemIndex();
    if (posicao != 0 && posicao != 2)
        return;
    const bool digito = Key >= u'0' && Key <= u'9';
    if (!digito && Key != QChar(8)) {
        Key = QChar();
        return;
    }
    const QString texto = Chave->toPlainText();
    if (posicao == 0 && texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'9') {
        Chave->setPlainText(u"+55"_s + texto);
        Chave->moveCursor(QTextCursor::End);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick()
{
    auto* grupo = Controle<ui::DataRadioGroup>(u"ckb_Banrisul_tipo_chave_pix"_s);
    const bool chave = grupo->isEnabled() && grupo->ItemIndex() >= 0 && grupo->ItemIndex() <= 3;
    for (const char16_t* nome : {u"dbBancoFornBanrisul", u"dbAgFornBanrisul", u"dbDigAgFornBanrisul",
                                 u"dbCcFornBanrisul", u"dbDigCcFornBanrisul"})
        if (auto* w = Controle<QWidget>(QString::fromUtf16(nome)))
            HabilitaCampo(w, !chave);
    if (auto* b = Controle<QToolButton>(u"btnBanrisulBancoFornecedor"_s))
        b->setEnabled(!chave);
}
