// Build tool: renders the user manual (Markdown) into a PDF with Qt's own PDF writer.
// Usage: tiebreak-manual-pdf SOURCE.md OUTPUT.pdf
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cstdio>
#include <utility>

namespace {

// Pictures named in the text are files beside the source. Printing lays out a copy of the
// document, which asks this one for its pictures.
class ManualDocument : public QTextDocument {
  public:
    explicit ManualDocument(QDir sourceDir) : sourceDir_(std::move(sourceDir)) {}

  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource && name.isRelative()) {
            const QImage image(sourceDir_.filePath(name.path()));
            if (!image.isNull()) return image;
        }
        return QTextDocument::loadResource(type, name);
    }

  private:
    QDir sourceDir_;
};

bool IsMonospace(const QTextCharFormat& format) {
    return format.fontFixedPitch() ||
           format.fontFamilies().toStringList().contains(QStringLiteral("monospace"));
}

// A paragraph of code: outside the tables (whose cells hold code words), every fragment in monospace.
bool IsCodeBlock(const QTextBlock& block) {
    if (block.text().isEmpty() || QTextCursor(block).currentTable() != nullptr) return false;
    if (block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) return true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!IsMonospace(it.fragment().charFormat())) return false;
    }
    return true;
}

// Code blocks keep their lines: their font shrinks until the longest line of the block fits the page,
// and a line is never broken inside (the alignment of report columns is the point of an example).
void FitCodeBlocks(QTextDocument& document, const QFont& mono) {
    const qreal width = document.pageSize().width() - 2 * document.documentMargin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!IsCodeBlock(block)) continue;
        QFont font = mono;
        for (qreal size = 9; size >= 5; size -= 0.25) {
            font.setPointSizeF(size);
            const qreal indent =
                block.blockFormat().leftMargin() + block.blockFormat().indent() * document.indentWidth();
            if (QFontMetricsF(font).horizontalAdvance(block.text()) <= width - indent) break;
        }
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat format;
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
        format.setFontFixedPitch(true);  // still known as code afterwards
        cursor.mergeCharFormat(format);
    }
}

// The number of code paragraphs that the layout broke in two or that run past the right margin;
// 0 when every code line fits its line.
int BrokenCodeLines(QTextDocument& document) {
    (void)document.pageCount();  // lays the whole document out
    const qreal width = document.pageSize().width() - 2 * document.documentMargin();
    int broken = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!IsCodeBlock(block) || layout == nullptr) continue;
        const int lines = static_cast<int>(block.text().count(QChar::LineSeparator)) + 1;
        bool overflows = false;
        for (int i = 0; i < layout->lineCount(); ++i) {
            overflows =
                overflows || layout->lineAt(i).x() + layout->lineAt(i).naturalTextWidth() > width + 0.5;
        }
        if (layout->lineCount() > lines || overflows) {
            ++broken;
            std::fprintf(stderr, "code line does not fit the page: %s\n", qPrintable(block.text()));
        }
    }
    return broken;
}

}  // namespace

int main(int argc, char** argv) {
    // No display is needed to lay out text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.md OUTPUT.pdf\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    ManualDocument document(QFileInfo(source.fileName()).absoluteDir());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QStringLiteral("code, pre { font-family: 'DejaVu Sans Mono'; }"));
    document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
    // Prose breaks between words only.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);

    const QString output = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Kalveron Tiebreak tool User Manual"));
    writer.setCreator(QStringLiteral("tiebreak"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    // Laid out here at the page's size, so that the check below sees the lines that are printed.
    document.setPageSize(writer.pageLayout()
                             .paintRectPixels(document.documentLayout()->paintDevice()
                                                  ? document.documentLayout()->paintDevice()->logicalDpiX()
                                                  : 96)
                             .size());
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    FitCodeBlocks(document, mono);
    if (BrokenCodeLines(document) != 0) return 1;
    document.print(&writer);
    if (!QFile::exists(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
