#include "views/video_view.h"

KjVideoView::KjVideoView(QWidget* parent) : KjView(VIEW_VIDEO, parent) {}
