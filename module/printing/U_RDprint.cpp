#include "module/printing/U_RDprint.h"

#include "module/framework/U_Preview.h"
#include "platform/charprint/Printer.h"
#include "platform/rtl/Abort.h"

#include <memory>

namespace {

charprint::Pitch pitchOf(TTamanhoFonte Fonte)
{
    switch (Fonte) {
    case S10cpp:
        return charprint::Pitch::Cpi10;
    case S12cpp:
        return charprint::Pitch::Cpi12;
    case S17cpp:
        return charprint::Pitch::Cpi17;
    case S20cpp:
        return charprint::Pitch::Cpi20;
    }
    return charprint::Pitch::Cpi10;
}

// The module's preview window shows the job; its print button sends it.
void previewInWindow(std::shared_ptr<const report::Document> Documento, std::function<void()> Imprime)
{
    TF_Preview preview;
    F_Preview = &preview;
    preview.Execute(std::move(Documento), std::move(Imprime));
    F_Preview = nullptr;
}

} // namespace

TRDprint::TRDprint(charprint::Printer& Componente)
    : m_printer(Componente)
{
}

int TRDprint::TamanhoQteLinhas() const
{
    return m_printer.lines;
}

void TRDprint::SetTamanhoQteLinhas(int Linhas)
{
    m_printer.lines = Linhas;
}

int TRDprint::TamanhoQteColunas() const
{
    return m_printer.columns;
}

void TRDprint::SetTamanhoQteColunas(int Colunas)
{
    m_printer.columns = Colunas;
}

TLinhasPorPolegada TRDprint::TamanhoQteLPP() const
{
    return m_printer.spacing == charprint::LineSpacing::EightPerInch ? Oito : Seis;
}

void TRDprint::SetTamanhoQteLPP(TLinhasPorPolegada LPP)
{
    m_printer.spacing =
        LPP == Oito ? charprint::LineSpacing::EightPerInch : charprint::LineSpacing::SixPerInch;
}

TTamanhoFonte TRDprint::FonteTamanhoPadrao() const
{
    switch (m_printer.pitch) {
    case charprint::Pitch::Cpi10:
        return S10cpp;
    case charprint::Pitch::Cpi12:
        return S12cpp;
    case charprint::Pitch::Cpi17:
        return S17cpp;
    case charprint::Pitch::Cpi20:
        return S20cpp;
    }
    return S10cpp;
}

void TRDprint::SetFonteTamanhoPadrao(TTamanhoFonte Fonte)
{
    m_printer.pitch = pitchOf(Fonte);
}

void TRDprint::SetUsaGerenciadorImpr(bool Usa)
{
    m_printer.useSpooler = Usa;
}

void TRDprint::SetAcentuacao(TAcentuacao Acentuacao)
{
    m_printer.accents = Acentuacao == SemAcento ? charprint::Accents::Strip : charprint::Accents::Keep;
}

TAcentuacao TRDprint::Acentuacao() const
{
    return m_printer.accents == charprint::Accents::Strip ? SemAcento : ComAcento;
}

void TRDprint::SetNumerodeCopias(int Copias)
{
    m_printer.copies = Copias;
}

void TRDprint::SetPortaComunicacao(const QString& Porta)
{
    m_printer.port = Porta;
}

void TRDprint::SetTitulo(const QString& Titulo)
{
    m_printer.title = Titulo;
}

void TRDprint::SetSetupCaption(const QString& Caption)
{
    m_printer.setupCaption = Caption;
}

bool TRDprint::Preview() const
{
    return m_printer.preview;
}

void TRDprint::SetPreview(bool Preview)
{
    m_printer.preview = Preview;
}

int TRDprint::Tag() const
{
    return m_printer.tag;
}

void TRDprint::SetTag(int Tag)
{
    m_printer.tag = Tag;
}

void TRDprint::Abrir()
{
    m_printer.open();
}

void TRDprint::Imp(int Linha, int Coluna, const QString& Texto)
{
    m_printer.write(Linha, Coluna, Texto);
}

void TRDprint::ImpF(int Linha, int Coluna, const QString& Texto, TFonteEstilo Estilo)
{
    m_printer.write(Linha, Coluna, Texto, Estilo);
}

void TRDprint::Novapagina()
{
    m_printer.newPage();
}

void TRDprint::Setup()
{
    if (!m_printer.setup())
        rtl::Abort();
}

void TRDprint::Fechar()
{
    if (m_printer.preview && !m_printer.previewer)
        m_printer.previewer = previewInWindow;
    m_printer.close();
}

void TRDprint::Abortar()
{
    m_printer.abort();
}
