#pragma once

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/db/Dataset.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <memory>

// What the editor's linked-record sections (freight links, equipment notes,
// export invoices, orders, attachments) share.
namespace vinculos {

using ::Editando;

// A button or its pop-up item acts only while the button can be pressed
// (an ancestor disabled by the editor's screen state counts).
inline bool Habilitado(const QWidget* botao)
{
    return botao && botao->isEnabled();
}

// An integer key written into a lookup's finished statement: only numbers
// of the invoice's own row ever go into a statement's text.
inline QString Chave(const rtl::Variant& v)
{
    return QString::number(v.isNull() ? 0 : std::llround(v.toFloat()));
}

[[noreturn]] inline void Recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::mbOK);
    rtl::Abort();
}

// The global lookup, or one of its own while the library has none.
template <class T> class Pesquisa {
public:
    explicit Pesquisa(T* global)
        : m_pesquisa(global)
    {
        if (!m_pesquisa) {
            m_propria = std::make_unique<T>();
            m_pesquisa = m_propria.get();
        }
    }
    T* operator->() const { return m_pesquisa; }

private:
    std::unique_ptr<T> m_propria;
    T* m_pesquisa;
};

} // namespace vinculos
