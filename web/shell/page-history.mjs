// The list of visited pages behind the back and forward buttons. Runtime only, no limit.

export function routeOf(page, lesson) {
  return { page, lesson: page === 'lesson' ? lesson ?? null : null, scroll: 0 };
}

const sameRoute = (a, b) => a.page === b.page && a.lesson === b.lesson;

export class PageHistory {
  routes = [];
  index = -1;

  get current() {
    return this.routes[this.index] ?? null;
  }

  // A new page drops every forward route; the same page again adds nothing.
  visit(page, lesson) {
    const route = routeOf(page, lesson);
    if (this.current && sameRoute(this.current, route)) return;
    this.routes.splice(this.index + 1);
    this.routes.push(route);
    this.index = this.routes.length - 1;
  }

  // The route at current + delta, made current; null when there is none.
  traverse(delta) {
    const target = this.index + delta;
    if (target < 0 || target >= this.routes.length) return null;
    this.index = target;
    return this.current;
  }

  rememberScroll(y) {
    if (this.current) this.current.scroll = y;
  }

  get canGoBack() {
    return this.index > 0;
  }

  get canGoForward() {
    return this.index < this.routes.length - 1;
  }
}
