// Build tool: renders the user manual (Markdown) into a PDF with Qt's own PDF writer.
// Usage: tiebreak-manual-pdf SOURCE.md OUTPUT.pdf
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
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

    const QString output = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Kalveron Tiebreak tool User Manual"));
    writer.setCreator(QStringLiteral("tiebreak"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    document.print(&writer);
    if (!QFile::exists(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
