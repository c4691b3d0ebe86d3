/*
 * Hands the image type to the base and keeps the flag.
 */
#include "views/image_view.h"

KjImageView::KjImageView(bool unsaved, QWidget* parent) : KjView(VIEW_IMAGE, parent), unsaved_(unsaved) {}
