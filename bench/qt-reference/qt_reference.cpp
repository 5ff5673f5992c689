// The program's window written straight on Qt Widgets, with no library: the
// least a Qt program must do to show it. The same caption, controls, places
// and icon; the buttons switch the group off and on.
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/radiogroup.ico")));

    QWidget form;
    form.setWindowTitle(QStringLiteral("Form1"));
    form.move(350, 216);
    form.resize(320, 240);

    auto* disable = new QPushButton(QStringLiteral("Enabled=false"), &form);
    disable->setGeometry(16, 176, 115, 25);

    auto* group = new QGroupBox(QStringLiteral("Radiogroup1"), &form);
    group->setGeometry(50, 28, 185, 105);
    // One choice a row inside the frame and below the title, 6 pixels in
    // from either side, the rows sharing the height.
    const QRect client = group->contentsRect();
    const int rowHeight = client.height() / 2;
    const int left = client.left() + 6, width = client.width() - 12;
    (new QRadioButton(QStringLiteral("Blue"), group))->setGeometry(left, client.top(), width, rowHeight);
    (new QRadioButton(QStringLiteral("Red"), group))
        ->setGeometry(left, client.top() + rowHeight, width, client.height() - rowHeight);

    auto* enable = new QPushButton(QStringLiteral("Enabled=true"), &form);
    enable->setGeometry(184, 176, 128, 25);

    QObject::connect(disable, &QPushButton::clicked, group, [group] { group->setEnabled(false); });
    QObject::connect(enable, &QPushButton::clicked, group, [group] { group->setEnabled(true); });

    form.show();
    return application.exec();
}
